#include "crash_operations.h"

#include "data/repository/local_identity.h"
#include "data/sqlite_repositories.h"
#include "sync/sync_engine.h"
#include "support/event_loop.h"
#include "sync_device.h"

#include <gtest/gtest.h>

namespace {

const QString kSyncBand = QStringLiteral("b1");
constexpr int kRemoteSongs = 20;
constexpr int kLocalSongs = 3;

QString remoteId(int number)
{
    return QStringLiteral("remote-%1").arg(number, 2, 10, QLatin1Char('0'));
}

// The band's songs by id, with their titles and whether they wait to be pushed.
QStringList bandSongs(const LibraryFolder &folder)
{
    VirtualClock clock;
    const std::unique_ptr<AppDatabase> database = folder.open(clock);
    QStringList lines;
    awaitTask(database->run([&lines](DbSession &session) {
        session.query(QStringLiteral("SELECT id, title FROM songs WHERE band_id = ? ORDER BY id"), {kSyncBand},
                      [&](const SqlRow &row) { lines << row.text(0) + QStringLiteral(" | ") + row.text(1); });
    }));
    awaitTask(database->close());
    return lines;
}

class SyncBatch final : public CrashOperation {
public:
    QString name() const override { return QStringLiteral("sync batch"); }

    // A device with songs of its own that wait to be pushed.
    void prepare(const LibraryFolder &folder) override
    {
        VirtualClock clock;
        const std::unique_ptr<AppDatabase> database = folder.open(clock);
        LocalIdentity identity;
        SqliteRepositories repositories(*database, clock, identity);
        for (int number = 1; number <= kLocalSongs; ++number)
            awaitTask(
                repositories.songs().create({.bandId = kSyncBand,
                                             .updatedBy = QStringLiteral("u1"),
                                             .details = {.title = QStringLiteral("Local %1").arg(number), .artist = QStringLiteral("A")}}));
        awaitTask(database->close());
    }

    // The band's cloud holds songs from another device: the device's engines take them in one
    // batch and push their own.
    void run(const LibraryFolder &folder) override
    {
        VirtualClock clock{1'700'000'000'000};
        MemoryRemoteWorld world(clock);
        for (int number = 1; number <= kRemoteSongs; ++number) {
            const Json song = {{"title", toStdString(QStringLiteral("Remote %1").arg(number))},
                               {"artist", "B"},
                               {"chordproBody", "[C]la [G]la"},
                               {"updatedAt", clock.nowUtcMillis()},
                               {"updatedBy", "u2"},
                               {"deleted", false}};
            world.writeDocument(kSyncBand, QStringLiteral("songs"), remoteId(number), song);
        }
        SyncDevice device(clock, world, QStringLiteral("laptop"), QStringLiteral("u1"), kSyncBand, folder.databaseFile());
        device.startEngines();
        const auto synced = [&] {
            const qint64 remote = awaitTask(device.library().database->run([](DbSession &session) {
                return std::get<qint64>(session.queryValue(QStringLiteral("SELECT COUNT(*) FROM songs WHERE id LIKE 'remote-%'"))->variant());
            }));
            return remote == kRemoteSongs && world.documents(kSyncBand, QStringLiteral("songs")).size() == std::size_t(kRemoteSongs + kLocalSongs);
        };
        for (int round = 0; round < 200 && !synced(); ++round) {
            clock.advance(std::chrono::milliseconds(100));
            device.drain();
        }
        EXPECT_TRUE(synced());
        device.dropEngines();
        // The stopped engines let go of their listens a network hop later, and a push begun before
        // the stop ends within its time limit: that time passes while the device and the world
        // still stand, or their coroutines would wait on them for good, holding the whole world.
        for (int round = 0; round < 20; ++round) {
            clock.advance(std::chrono::milliseconds(100));
            device.drain();
        }
        clock.advance(SyncEngine::kPushLegTimeout);
        device.drain();
    }

    // The batch landed whole or not at all; the device's own songs are all still there.
    void expectWholeOrNothing(const LibraryAt &before, const LibraryAt &after, const LibraryAt &now) override
    {
        const QStringList songs = bandSongs(now.folder);
        EXPECT_TRUE(songs == bandSongs(before.folder) || songs == bandSongs(after.folder)) << songs.join(u'\n').toStdString();
    }
};

} // namespace

std::unique_ptr<CrashOperation> syncBatchOperation()
{
    return std::make_unique<SyncBatch>();
}
