/*
 * Measures the Firestore client in steps: decoding and aggregating listen responses, encoding a
 * commit, then a commit with a read and a whole listen against a fake server. One song builder
 * feeds all of them, so the payloads differ only in chart size and number of songs. The first two
 * work on bytes in memory. The last two wait for replies through the Qt event loop, so main
 * creates the application before it runs the benchmarks.
 */
#include "fakes/fake_firestore_server.h"
#include "fakes/fake_id_token_source.h"
#include "fakes/firestore_wire.h"
#include "firestore/firestore_grpc_client.h"
#include "firestore/listen_session.h"
#include "firestore/watch_aggregator.h"
#include "run_benchmarks.h"
#include "support/event_loop.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

const QString kBenchBand = QStringLiteral("projects/demo-fake/databases/(default)/documents/bands/b1");

// A song document as the sync layer writes it, with a chart of about the given size.
FieldMap songFields(int index, int chartBytes)
{
    // The chart is made of whole lines of 44 bytes, rounded down: 3,000 gives 68 lines or 2,992
    // bytes, 10,000 gives 227 lines or 9,988 bytes, and less than 44 gives an empty chart.
    const QString line = QStringLiteral("[G]Some [C]words of a [D]verse that goes on\n");
    return FieldMap{{"title", QStringLiteral("Song %1").arg(index)},
                    {"artist", "The Band"},
                    {"key", "G"},
                    {"tempo", 120},
                    {"tags", FieldList{"rock", "live"}},
                    {"chordproBody", line.repeated(chartBytes / static_cast<int>(line.size()))},
                    {"updatedAt", 1'700'000'000'000.0 + index},
                    {"updatedBy", "u1"},
                    {"deleted", false}};
}

} // namespace

// 1,000 document changes of songs with 3 KB charts, decoded and aggregated into one full-set batch.
static void BM_DecodeFullSetOfSongs(benchmark::State &state)
{
    std::vector<QByteArray> responses;
    // The messages keep the order of a listen: target 1 is added, its 1,000 documents follow, then
    // it is marked current with a token. They are encoded ahead of the loop, which so pays only
    // for decoding and aggregating.
    responses.push_back(encodeTargetChangeResponse(TargetChangeType::add, {1}));
    for (int i = 0; i < 1000; ++i)
        responses.push_back(encodeDocumentChangeResponse(FirestoreDocument{kBenchBand + QStringLiteral("/songs/s%1").arg(i), songFields(i, 3000), FieldTimestamp{1}}, {1}));
    responses.push_back(encodeTargetChangeResponse(TargetChangeType::current, {1}, QByteArray("token")));
    for (auto _ : state) {
        // A new aggregator per round, so that no documents carry over from the round before.
        WatchAggregator aggregator;
        aggregator.beginConnection(false);
        // Each response overwrites this, so it ends as the result of the last one. Reading the
        // documents below relies on the closing current message to yield the batch.
        std::optional<WatchBatch> batch;
        for (const QByteArray &bytes : responses)
            batch = aggregator.onResponse(decodeListenResponse(bytes));
        benchmark::DoNotOptimize(batch->documents.size());
    }
}
BENCHMARK(BM_DecodeFullSetOfSongs)->Unit(benchmark::kMillisecond);

// The merge commit of one song with a 10 KB chart.
static void BM_EncodeMergeCommitOfSong(benchmark::State &state)
{
    const FieldMap fields = songFields(1, 10'000);
    const QString database = QStringLiteral("projects/demo-fake/databases/(default)");
    const QString name = kBenchBand + QStringLiteral("/songs/s1");
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeMergeCommit(database, name, fields).size());
}
BENCHMARK(BM_EncodeMergeCommitOfSong)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A Commit followed by a GetDocument of the same song against the fake server on loopback.
static void BM_CommitThenGetOnLoopback(benchmark::State &state)
{
    FakeFirestoreServer server;
    server.addToken("token-1", "u1");
    FakeIdTokenSource tokens;
    SystemClock clock;
    FirestoreGrpcClient client(server.endpoint(), tokens, clock);
    const QString name = client.documentName("bands/b1/songs/s1");
    const FieldMap fields = songFields(1, 3000);
    for (auto _ : state) {
        // The read starts only after the commit has returned, so a round is the sum of two calls,
        // one after the other.
        awaitTask(client.commit(encodeMergeCommit(client.database(), name, fields)));
        benchmark::DoNotOptimize(awaitTask(client.getDocument(name)));
    }
}
BENCHMARK(BM_CommitThenGetOnLoopback)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A listen of 1,000 songs with 3 KB charts through the fake server on loopback: from the start of
// a session to its first batch (the full set) on this thread.
static void BM_ListenOfSongsToFirstBatch(benchmark::State &state)
{
    constexpr std::size_t kSongs = 1000;
    FakeFirestoreServer server;
    server.addToken("token-1", "u1");
    // The songs are stored before a session starts, so that its first batch can hold them all.
    for (std::size_t i = 0; i < kSongs; ++i)
        server.putDocument(QStringLiteral("bands/b1/songs/s%1").arg(i), songFields(static_cast<int>(i), 3000));
    FakeIdTokenSource tokens;
    SystemClock clock;
    const auto client = std::make_shared<FirestoreGrpcClient>(server.endpoint(), tokens, clock);
    for (auto _ : state) {
        // The batch handler writes this through a reference, so the session has to be stopped
        // before the round ends.
        std::size_t received = 0;
        const auto session = std::make_shared<FirestoreListenSession>(client, clock, QRandomGenerator(1), "songs", "bands/b1", std::nullopt);
        session->start({[&](const WatchBatch &batch) { received = batch.documents.size(); }, {}, {}});
        // An empty batch does not end the wait, since the count must exceed 0.
        const bool arrived = processEventsUntil([&] { return received > 0; }, 60'000);
        state.PauseTiming();
        awaitTask(session->stop());
        // A first batch of 600 songs, say, would end the wait early and pass for a fast listen, so
        // any count but 1,000 is an error. SkipWithError does not leave the loop by itself, hence
        // the break.
        if (!arrived || received != kSongs) {
            state.SkipWithError("the first batch did not hold every song");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListenOfSongsToFirstBatch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
