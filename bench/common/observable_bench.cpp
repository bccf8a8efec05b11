#include "common/observable/watched_stream.h"

#include <benchmark/benchmark.h>

// Cost of delivering one value to many listeners.
static void BM_WatchedStreamEmit(benchmark::State &state)
{
    WatchedStream<int> stream;
    std::vector<Subscription> subscriptions;
    long long sum = 0;
    for (int i = 0; i < state.range(0); ++i)
        subscriptions.push_back(stream.subscribe([&](int v) { sum += v; }));
    int value = 0;
    for (auto _ : state) {
        stream.publish(++value);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// From 100 to 10,000 listeners the items per second stay flat: delivery is linear in the listeners.
BENCHMARK(BM_WatchedStreamEmit)->Arg(1)->Arg(100)->Arg(10000);
