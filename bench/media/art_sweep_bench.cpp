#include "common/async/fire_and_forget.h"
#include "data/art/folder_art_disk_cache.h"
#include "fakes/virtual_clock.h"
#include "iteration_times.h"
#include "support/art_cache_folder.h"
#include "timed_application.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kCachedFiles = 2'001;
constexpr qint64 kFileBytes = 1'000;

// The start-up's trim of an artwork cache one file over its limit (2,001 files of 1 KB, so 401
// go), from the call on the UI thread until its count is back there. The counter is the longest
// the UI thread was blocked by one event meanwhile: the listing and deletions run on a worker.
void BM_ArtCacheSweep(benchmark::State &state)
{
    VirtualClock clock;
    IterationTimes times;
    std::vector<double> longestMs;
    int deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir data;
        FolderArtDiskCache cache(clock);
        cache.initArtDiskCache(data.path());
        fillArtFolder(*cache.folder(), kCachedFiles, kFileBytes, clock.nowUtcMillis() - 3'600'000);
        std::optional<int> swept;
        auto sweep = [&cache, &swept]() -> Task<> { swept = co_await cache.sweep(); };
        TimedApplication::instance().resetTimes();
        QElapsedTimer elapsed;
        elapsed.start();
        state.ResumeTiming();
        QMetaObject::invokeMethod(
            &TimedApplication::instance(), [&sweep] { fireAndForget(sweep()); }, Qt::QueuedConnection);
        while (!swept)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        times.stop(state, elapsed);
        longestMs.push_back(double(TimedApplication::instance().longestEvent().count()) / 1e6);
        deleted = *swept;
    }
    times.report(state);
    std::sort(longestMs.begin(), longestMs.end());
    state.counters["median_longest_ui_event_ms"] = longestMs[longestMs.size() / 2];
    state.counters["deleted"] = deleted;
}
BENCHMARK(BM_ArtCacheSweep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
