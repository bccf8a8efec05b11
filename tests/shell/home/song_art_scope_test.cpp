/*
 * Checks that a widget finds the song art service of the nearest SongArtScope around it, and that
 * this service follows the stored rows. The scopes work on a real repository over an in-memory
 * database, so the tests call settle between a change and its check.
 */
#include "data/db/app_database.h"
#include "data/files/sqlite_song_art_repository.h"
#include "fakes/virtual_clock.h"
#include "shell/home/song_art_scope.h"
#include "support/event_loop.h"

#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ArtScope : ::testing::Test {
    QTemporaryDir temp;
    VirtualClock clock{1'700'000'000'000};
    std::unique_ptr<AppDatabase> database = AppDatabase::inMemory(clock);
    SqliteSongArtRepository repository{*database, clock};
    DirectoryProvider provider = [root = temp.path()]() -> Task<QString> { co_return root; };

    void settle()
    {
        // An answer from the database may set off another read once the event loop handles it, so
        // one round might not be enough. The empty job waits behind work already queued.
        for (int i = 0; i < 3; ++i) {
            awaitTask(database->run([](DbSession &) {}));
            processPendingEvents();
        }
    }
};

TEST_F(ArtScope, ViewsBelowShareTheNearestScopesServiceAndOthersHaveNone)
{
    QWidget loose;
    EXPECT_EQ(SongArtScope::of(&loose), nullptr);
    EXPECT_EQ(SongArtScope::of(nullptr), nullptr);

    auto *content = new QWidget;
    auto *deep = new QLabel(content);
    auto *inner = new QLabel;
    // This scope wraps inner and is itself a child of content, so two scopes surround inner and
    // the nearer one has to win.
    auto *innerScope = new SongArtScope(repository, provider, inner, content);
    SongArtScope outer(repository, provider, content);

    SongArtService *service = SongArtScope::of(deep);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(SongArtScope::of(content), service);
    EXPECT_EQ(SongArtScope::of(&outer), service);
    EXPECT_EQ(&outer.service(), service);
    EXPECT_EQ(SongArtScope::of(inner), &innerScope->service());
    EXPECT_NE(SongArtScope::of(inner), service);
    EXPECT_EQ(content->parentWidget(), &outer);
    settle();
}

TEST_F(ArtScope, TheServiceFollowsTheSongArtRows)
{
    auto *view = new QWidget;
    SongArtScope scope(repository, provider, view);
    // Taken before the row exists, so the check after the upsert shows that the object already
    // held is updated, without a new lookup.
    std::shared_ptr<SongArtVersion> version = SongArtScope::of(view)->versionFor(QStringLiteral("s1"));
    settle();
    EXPECT_FALSE(version->value());

    awaitTask(repository.upsert(42, QStringLiteral("cover.png"), QStringLiteral("s1")));
    settle();
    ASSERT_TRUE(version->value());
    EXPECT_EQ(version->value()->byteSize, 42);
}

} // namespace
