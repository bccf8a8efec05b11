/*
 * Runs the first start of a new install, which seeds the library, and checks that a killed seeding
 * ends in the same library as one that was not killed. The run and the restart both go through
 * startHome, which drives a HomeGate from its start to the revealed phase. Because the restart
 * repeats it, a kill part way is followed by another start that has to reach the same result. The
 * check reads both libraries through seededLibrary and compares their lines.
 */
#include "crash_operations.h"

#include "data/repository/local_identity.h"
#include "data/sqlite_repositories.h"
#include "import/resource_asset_bundle.h"
#include "import/sample_songs.h"
#include "import/tour_library.h"
#include "settings/band_state.h"
#include "shell/home/home_gate.h"
#include "support/event_loop.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace {

// The app home's first-run decision over the folder's library, to the revealed library.
void startHome(const LibraryFolder &folder)
{
    VirtualClock clock;
    const std::unique_ptr<AppDatabase> database = folder.open(clock);
    LocalIdentity identity;
    SqliteRepositories repositories(*database, clock, identity);
    ResourceAssetBundle assets;
    SampleSongs samples(repositories, assets, folder.directory());
    TourLibrary tour(samples);
    ActiveBandController activeBand;
    HomeGate gate({repositories.settings(), repositories.bands(), activeBand, identity, clock, &tour});
    gate.start();
    const auto phase = [&] { return gate.phase().value(); };
    // The comparison is >= because the gate may move past warming before the condition is looked
    // at again.
    EXPECT_TRUE(processEventsUntil([&] { return phase() >= FirstRunPhase::warming; }, 60'000));
    // Every seeded song has rendered.
    gate.libraryRendered(1'000);
    EXPECT_TRUE(processEventsUntil([&] { return phase() == FirstRunPhase::revealed; }, 60'000));
    awaitTask(database->close());
}

// The library as the user sees it after the first run: bands, the active band, songs with their
// pictures and setlists with their songs, by name.
QStringList seededLibrary(const LibraryFolder &folder)
{
    VirtualClock clock;
    const std::unique_ptr<AppDatabase> database = folder.open(clock);
    QStringList lines;
    const auto read = [&lines](DbSession &session, const QString &sql) {
        session.query(sql, {}, [&](const SqlRow &row) {
            QStringList values;
            for (int i = 0; i < row.columnCount(); ++i)
                values << row.text(i);
            lines << values.join(QStringLiteral(" | "));
        });
    };
    // A repeated row gives an extra line, so a library that was seeded twice differs from one
    // seeded once.
    awaitTask(database->run([&read](DbSession &session) {
        read(session, QStringLiteral("SELECT 'band', name, band_code FROM bands ORDER BY name"));
        // The join gives no line if the setting names a band that is not in the table, so a
        // dangling active band shortens the list.
        read(session, QStringLiteral("SELECT 'active', b.name FROM settings s JOIN bands b ON b.id = s.value WHERE s.key = 'activeBandId'"));
        read(session, QStringLiteral("SELECT 'seeded', value FROM settings WHERE key = 'first_run_tour_seeded'"));
        read(session, QStringLiteral("SELECT 'song', b.name, s.title, s.tags_json, COALESCE(a.file_name, 'no art') FROM songs s "
                                     "JOIN bands b ON b.id = s.band_id LEFT JOIN song_art a ON a.song_id = s.id ORDER BY b.name, s.title"));
        // Takes the song ids from the setlist's JSON entries and joins them to the songs, so an
        // entry whose song is gone drops out of the titles. The inner query sorts by the entries'
        // own order value.
        read(session, QStringLiteral("SELECT 'setlist', b.name, l.name, (SELECT group_concat(title, ', ') FROM "
                                     "(SELECT s.title FROM json_each(l.entries_json) e JOIN songs s ON s.id = json_extract(e.value, '$.songId') "
                                     "ORDER BY json_extract(e.value, '$.order'))) FROM setlists l JOIN bands b ON b.id = l.band_id ORDER BY l.name"));
    }));
    awaitTask(database->close());
    return lines;
}

class Seeding final : public CrashOperation {
public:
    QString name() const override { return QStringLiteral("seeding"); }

    // A new install: the library file is made by start-up before the app home decides.
    void prepare(const LibraryFolder &folder) override
    {
        VirtualClock clock;
        const std::unique_ptr<AppDatabase> database = folder.open(clock);
        // The open sequence runs at the first unit of work, so an empty unit is enough to make the
        // library file.
        awaitTask(database->run([](DbSession &) {}));
        awaitTask(database->close());
    }

    void run(const LibraryFolder &folder) override { startHome(folder); }

    void restart(const LibraryFolder &folder) override
    {
        // Comes first, and closes its own database before startHome opens the same file.
        CrashOperation::restart(folder);
        startHome(folder);
    }

    // Seeded whole in the run, or again at the next start: never half.
    void expectWholeOrNothing(const LibraryAt &, const LibraryAt &after, const LibraryAt &now) override
    {
        EXPECT_EQ(seededLibrary(now.folder), seededLibrary(after.folder));
    }
};

} // namespace

std::unique_ptr<CrashOperation> seedingOperation()
{
    return std::make_unique<Seeding>();
}
