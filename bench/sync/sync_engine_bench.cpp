#include "data/sqlite/song_rows.h"
#include "records/sync_field_maps.h"
#include "seeded_library.h"
#include "sync/document_map.h"
#include "sync_device.h"

#include <benchmark/benchmark.h>

using namespace std::chrono_literals;

namespace {

const QString kBand = QStringLiteral("band");

// The seeded library file opened by one device whose engines talk to the in-memory cloud on
// virtual time; every hop takes no time, so what is measured is the engine and its database.
struct BenchDevice {
    explicit BenchDevice(SeededLibrary &seeded) : device(clock, world, "bench", "local-user", kBand, seeded.path())
    {
        // The signed-in user's member document, which every sync that completes stamps.
        world.putMember(kBand, BandMemberInfo({.uid = QStringLiteral("local-user"), .displayName = QStringLiteral("Bench"),
                                               .role = QStringLiteral("leader"), .joinedAt = std::nullopt, .lastSyncedAt = std::nullopt,
                                               .previousUids = {}}));
    }

    // Lets the engines run until the condition holds: timers due now fire, the database work
    // ends and what it posted is delivered. False when it never does.
    bool runUntil(const std::function<bool()> &done)
    {
        for (int round = 0; round < 1'000'000; ++round) {
            if (done())
                return true;
            clock.advance(0ms);
            device.drain();
        }
        return false;
    }

    VirtualClock clock{1'800'000'000'000};
    MemoryRemoteWorld world{clock};
    SyncDevice device;
};

// Every row agrees with the cloud: its base is its own fields.
void markEverySongSynced(SeededLibrary &seeded)
{
    awaitTask(seeded.database->transaction([](DbSession &session) {
        for (int i = 0; i < SeededLibrary::kSongs; ++i) {
            const QString id = QStringLiteral("song-%1").arg(i);
            const Json fields = songToFields(*song_rows::songById(session, id));
            session.write({QStringLiteral("songs")}, QStringLiteral("UPDATE songs SET sync_base_json = ? WHERE id = ?"),
                          {compactJson(fields), id});
        }
    }));
}

// 1,000 cloud documents: 500 new songs and 500 of the library's songs with a new title, all
// newer than the library.
DocumentList remoteBatch(SeededLibrary &seeded, int round)
{
    DocumentList documents;
    const Json model = awaitTask(seeded.database->run([](DbSession &session) { return songToFields(*song_rows::songById(session, "song-0")); }));
    const qint64 updatedAt = 1'800'000'000'000 + round * 1000;
    for (int i = 0; i < 500; ++i) {
        Json created = model;
        created["title"] = toStdString(QStringLiteral("New %1-%2").arg(round).arg(i));
        created["updatedAt"] = updatedAt;
        created["updatedBy"] = "bandmate";
        documents.push_back(DocumentEntry{QStringLiteral("new-%1-%2").arg(round).arg(i), std::move(created)});
    }
    const std::vector<Json> changed = awaitTask(seeded.database->run([](DbSession &session) {
        std::vector<Json> fields;
        for (int i = 0; i < 500; ++i)
            fields.push_back(songToFields(*song_rows::songById(session, QStringLiteral("song-%1").arg(i * 20))));
        return fields;
    }));
    for (int i = 0; i < 500; ++i) {
        Json document = changed[i];
        document["title"] = toStdString(QStringLiteral("Renamed %1-%2").arg(round).arg(i));
        document["updatedAt"] = updatedAt;
        document["updatedBy"] = "bandmate";
        documents.push_back(DocumentEntry{QStringLiteral("song-%1").arg(i * 20), std::move(document)});
    }
    return documents;
}

} // namespace

// One batch of 1,000 cloud songs (half new, half changed) into the 10,000-song library, from its
// arrival at the engine to its commit.
static void BM_RemoteBatchIntoLibrary(benchmark::State &state)
{
    SeededLibrary seeded(0);
    markEverySongSynced(seeded);
    BenchDevice bench(seeded);
    SyncStatusController &status = bench.device.status();
    bench.device.startEngines();
    // The first listens deliver an empty cloud, which changes nothing.
    bench.runUntil([&] { return bench.device.network().openListens() == 3; });
    int rounds = 0;
    bench.runUntil([&] { return ++rounds > 20; });
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DocumentList batch = remoteBatch(seeded, ++round);
        bench.clock.advance(1ms);
        const QDateTime arrival = QDateTime::fromMSecsSinceEpoch(bench.clock.nowUtcMillis(), Qt::UTC);
        state.ResumeTiming();
        bench.device.network().deliver(QStringLiteral("songs"), std::move(batch));
        if (!bench.runUntil([&] { return status.lastSyncedAt() == arrival; })) {
            state.SkipWithError("the batch never completed");
            return;
        }
    }
    const Song renamed = bench.device.library().song(QStringLiteral("song-20"));
    if (!renamed.title().startsWith(QStringLiteral("Renamed")) || !awaitTask(bench.device.repositories().songs().getById("new-1-499")))
        state.SkipWithError("the batch was not applied");
}
BENCHMARK(BM_RemoteBatchIntoLibrary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);

// The first push of a library whose 10,000 songs the cloud has never seen, from the start of the
// engines to the moment no song is left to push.
static void BM_FirstPushOfLibrary(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto seeded = std::make_unique<SeededLibrary>(SeededLibrary::kSongs);
        auto bench = std::make_unique<BenchDevice>(*seeded);
        qint64 pending = -1;
        const WatchedPtr<qint64> dirtyCount = bench->device.repositories().songSync().watchDirtyCount(kBand);
        Subscription watch = dirtyCount->subscribe([&](const qint64 &count) { pending = count; });
        bench->runUntil([&] { return pending == SeededLibrary::kSongs; });
        state.ResumeTiming();
        bench->device.startEngines();
        const bool pushed = bench->runUntil([&] { return pending == 0; });
        state.PauseTiming();
        const std::size_t inCloud = bench->world.documents(kBand, QStringLiteral("songs")).size();
        watch.release();
        bench.reset();
        seeded.reset();
        if (!pushed || inCloud != std::size_t(SeededLibrary::kSongs)) {
            state.SkipWithError("the library did not reach the cloud");
            return;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPushOfLibrary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
