/*
 * Exercises song art from the picture handed in to the stored file, its database row and the
 * version that listeners see. The store encodes and writes below a directory that it asks a
 * provider for; the service wraps such a store and turns row changes into version values. Those
 * changes arrive asynchronously, so the version test calls settle() after each write before it
 * looks at a value or counts notifications.
 */
#include "data/art/song_art_encoding.h"
#include "data/art/song_art_service.h"
#include "data/art/song_art_store.h"
#include "data/db/app_database.h"
#include "data/files/sqlite_song_art_repository.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// The members build on one another in this order: the root comes from the temporary folder, the
// database takes the clock, and the repository takes both.
struct SongArt : ::testing::Test {
    QTemporaryDir temp;
    QString root = temp.path();
    VirtualClock clock{1'700'000'000'000};
    std::unique_ptr<AppDatabase> database = AppDatabase::inMemory(clock);
    SqliteSongArtRepository repository{*database, clock};
    // The coroutine reads the captured root through the lambda object, so that object must outlive
    // a task it has started.
    DirectoryProvider provider = [root = root]() -> Task<QString> { co_return root; };

    // Each round waits for an empty database job and then delivers the pending events. An event of
    // one round may start a query whose result only the next round brings in, hence more than one.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            awaitTask(database->run([](DbSession &) {}));
            processPendingEvents();
        }
    }
};

TEST_F(SongArt, AttachReencodesUnlessPreEncodedAndRefusesNonPictures)
{
    SongArtStore store(repository, provider);
    const SongArtRef ref = awaitTask(store.attach(QStringLiteral("s1"), png(2000, 1000), QStringLiteral("cover.png")));
    const QByteArray stored = *awaitTask(store.bytesFor(QStringLiteral("s1")));
    // A PNG went in and a JPEG comes out, halved in proportion: 2000x1000 becomes 1024x512.
    EXPECT_EQ(QImage::fromData(stored, "jpeg").size(), QSize(1024, 512));
    EXPECT_EQ(ref.byteSize(), stored.size());
    EXPECT_TRUE(QFile::exists(QDir(root).filePath(QStringLiteral("song_art/s1.jpg"))));

    // The last argument marks the bytes as already encoded, so they are stored untouched and not
    // even checked for being a picture.
    awaitTask(store.attach(QStringLiteral("s2"), "raw bytes", QStringLiteral("x.jpg"), true));
    EXPECT_EQ(awaitTask(store.bytesFor(QStringLiteral("s2"))), QByteArray("raw bytes"));

    EXPECT_THROW(awaitTask(store.attach(QStringLiteral("s3"), "no picture", QStringLiteral("x.png"))), ImageFormatError);
    // The refusal comes before anything is written: neither a row nor a file exists afterwards.
    EXPECT_FALSE(awaitTask(repository.getForSong(QStringLiteral("s3"))));
    EXPECT_FALSE(QFile::exists(QDir(root).filePath(QStringLiteral("song_art/s3.jpg"))));
}

TEST_F(SongArt, CachedFileIsKnownOnlyAfterTheStoreResolvedItsDirectory)
{
    SongArtStore store(repository, provider);
    // This call is synchronous and cannot wait for the provider, so it has no answer until
    // directory() has run once. After that it only builds a path: a song without art gets one too.
    EXPECT_EQ(store.cachedFileFor(QStringLiteral("s1")), std::nullopt);
    awaitTask(store.directory());
    EXPECT_EQ(store.cachedFileFor(QStringLiteral("no-art")), QDir(root).filePath(QStringLiteral("song_art/no-art.jpg")));
}

TEST_F(SongArt, VersionsFollowTheRowsAndNotifyOnlyOnRealChanges)
{
    SongArtService service(repository, provider);
    auto early = service.versionFor(QStringLiteral("s1"));
    EXPECT_EQ(early->value(), std::nullopt);
    std::vector<SongArtVersion::Value> heard;
    Subscription subscription = early->subscribe([&](const SongArtVersion::Value &value) { heard.push_back(value); });

    awaitTask(service.store().attach(QStringLiteral("s1"), "12345", QStringLiteral("a.jpg"), true));
    settle();
    ASSERT_TRUE(early->value());
    EXPECT_EQ(early->value()->byteSize, 5);
    const std::size_t afterFirst = heard.size();
    // How many notifications the first attach causes is left open; the later checks count from
    // this number.
    EXPECT_GE(afterFirst, 1u);

    // Same second, same size: the value is equal and nobody hears of it.
    awaitTask(service.store().attach(QStringLiteral("s1"), "54321", QStringLiteral("b.jpg"), true));
    settle();
    EXPECT_EQ(heard.size(), afterFirst);

    // The bytes are the same as before, so the new second alone makes the value differ, and
    // exactly one notification follows.
    clock.advance(std::chrono::seconds(1));
    awaitTask(service.store().attach(QStringLiteral("s1"), "54321", QStringLiteral("b.jpg"), true));
    settle();
    EXPECT_EQ(heard.size(), afterFirst + 1);

    // A version asked for later starts from the rows already seen.
    EXPECT_EQ(service.versionFor(QStringLiteral("s1"))->value(), early->value());
    // The very same object is handed out while someone holds it, not just one with an equal value.
    EXPECT_EQ(service.versionFor(QStringLiteral("s1")), early);

    awaitTask(service.store().remove(QStringLiteral("s1")));
    settle();
    // After a removal the value is the same as for a song that never had art.
    EXPECT_EQ(early->value(), std::nullopt);
    EXPECT_EQ(heard.back(), std::nullopt);
}

} // namespace
