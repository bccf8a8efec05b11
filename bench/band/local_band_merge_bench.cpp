#include "band_rules/local_band_merge.h"
#include "data/repository/band_repository.h"
#include "data/repository/local_identity.h"
#include "data/repository/membership_repository.h"
#include "data/sqlite_repositories.h"
#include "seeded_library.h"
#include "support/event_loop.h"

#include <benchmark/benchmark.h>

namespace {

// Eight shipped charts of about 3 KB, none of them in the library.
ShippedSamples shippedCharts()
{
    ShippedSamples samples;
    for (int i = 0; i < 8; ++i)
        samples.push_back({QStringLiteral("Sample %1").arg(i), QStringLiteral("StageQuire"),
                           QStringLiteral("{title: Sample %1}\n[G]A shipped [C]line\n").arg(i).repeated(100)});
    return samples;
}

// The merge offer for a local band of 2,000 songs of the user's own, with two cloud bands of
// 10,000 songs that the user leads as targets: the bands and memberships read, the local band
// found not pristine, its songs and setlists counted and both targets' songs checked for
// duplicates, all through the library's watched queries.
void BM_ResolveLocalBandMergeOffer(benchmark::State &state)
{
    SeededLibrary library(0);
    library.addSongs(QStringLiteral("band-b"), SeededLibrary::kSongs, QStringLiteral("b-song-"));
    library.addSongs(QStringLiteral("local"), 2'000, QStringLiteral("local-song-"));
    LocalIdentity identity;
    SqliteRepositories repositories(*library.database, library.clock, identity);
    const QString uid = QStringLiteral("uid-me");
    awaitTask(repositories.bands().create(QStringLiteral("The Nomads"), QStringLiteral("NOMAD1"), uid, QStringLiteral("band")));
    awaitTask(repositories.bands().create(QStringLiteral("Wedding Set"), QStringLiteral("WEDDN2"), uid, QStringLiteral("band-b")));
    awaitTask(repositories.bands().create(QStringLiteral("My Band"), QStringLiteral("LOCAL1"), QStringLiteral("local-user"),
                                          QStringLiteral("local")));
    for (const QString band : {QStringLiteral("band"), QStringLiteral("band-b")})
        awaitTask(repositories.memberships().create(band, uid, QStringLiteral("Me"), MembershipRole::Leader, uid));
    const ShippedSamples samples = shippedCharts();
    std::optional<LocalBandMergeOffer> offer;
    for (auto _ : state)
        offer = awaitTask(resolveLocalBandMergeOffer(repositories, std::nullopt, uid, samples));
    if (!offer || offer->targets.size() != 2 || offer->songCount != 2'000) {
        state.SkipWithError("no offer of 2,000 songs to two targets");
        return;
    }
    state.counters["songs"] = double(offer->songCount);
    state.counters["duplicates_per_target"] = double(offer->duplicatesByTarget.value(QStringLiteral("band")));
}
BENCHMARK(BM_ResolveLocalBandMergeOffer)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
