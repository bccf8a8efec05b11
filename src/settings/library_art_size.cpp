#include "settings/library_art_size.h"

#include "settings/preference_store.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString kArtSizeKey = QStringLiteral("library_art_size_step_v4");

constexpr std::array<int, 9> kTileSizePx = {-1, 88, 120, 135, 160, 190, 220, 260, 300};

// The older keys, newest first, each an index into its own table of sizes.
struct OlderArtSizeKey {
    const char *key;
    std::vector<int> sizesPx;
};
const std::array<OlderArtSizeKey, 3> kOlderArtSizeKeys = {{
    {"library_art_size_step_v3", {88, 120, 135, 160, 190, 220, 260, 300}},
    {"library_art_size_step_v2", {88, 112, 140, 165, 190, 215, 240}},
    {"library_art_size_step", {140, 165, 190, 215, 240}},
}};

// A stored real as an index clamped to 0..last; a value that is no number counts as 0.
int clampedIndex(double stored, int last)
{
    if (!std::isfinite(stored))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(stored), 0.0, static_cast<double>(last)));
}

} // namespace

int libraryTileSizeForStep(int step)
{
    if (step < 1 || step > kLibraryLargestStep)
        return -1;
    return kTileSizePx[static_cast<std::size_t>(step)];
}

int columnsFor(int stepSizePx, double width)
{
    if (stepSizePx < 0)
        return -1;
    const double fit = std::floor((width - 2 * kLibraryGridMarginPx + kLibraryGridGapPx) / (stepSizePx + kLibraryGridGapPx));
    return std::max(1, static_cast<int>(std::max(fit, 0.0)));
}

int libraryArtDefaultStepFor(double width)
{
    for (int step = kLibraryDefaultStep; step >= 1; --step) {
        if (columnsFor(libraryTileSizeForStep(step), width) >= 2)
            return step;
    }
    return 1;
}

int nearestLibraryStepFor(int px)
{
    int best = 1;
    for (int step = 2; step <= kLibraryLargestStep; ++step) {
        if (std::abs(libraryTileSizeForStep(step) - px) < std::abs(libraryTileSizeForStep(best) - px))
            best = step;
    }
    return best;
}

LibraryArtSizeController::LibraryArtSizeController(PreferenceStore &store, int step, bool hasExplicitStep)
    : m_store(store), m_step(step), m_hasExplicitStep(hasExplicitStep)
{
}

Task<std::unique_ptr<LibraryArtSizeController>> LibraryArtSizeController::load(PreferenceStore &store)
{
    if (const std::optional<double> stored = co_await store.readReal(kArtSizeKey))
        co_return std::make_unique<LibraryArtSizeController>(store, clampedIndex(*stored, kLibraryLargestStep), true);
    for (const OlderArtSizeKey &older : kOlderArtSizeKeys) {
        const std::optional<double> stored = co_await store.readReal(QString::fromLatin1(older.key));
        if (!stored)
            continue;
        const int last = static_cast<int>(older.sizesPx.size()) - 1;
        const int step = nearestLibraryStepFor(older.sizesPx[static_cast<std::size_t>(clampedIndex(*stored, last))]);
        co_await store.writeReal(kArtSizeKey, step);
        co_return std::make_unique<LibraryArtSizeController>(store, step, true);
    }
    co_return std::make_unique<LibraryArtSizeController>(store, kLibraryDefaultStep, false);
}

int LibraryArtSizeController::stepInEffect(double width) const
{
    return m_hasExplicitStep ? m_step : libraryArtDefaultStepFor(width);
}

Task<> LibraryArtSizeController::stepBy(int direction, double width)
{
    const int start = stepInEffect(width);
    const int startColumns = columnsFor(libraryTileSizeForStep(start), width);
    int next = start + direction;
    while (next >= kLibraryListStep && next <= kLibraryLargestStep
           && columnsFor(libraryTileSizeForStep(next), width) == startColumns)
        next += direction;
    if (next < kLibraryListStep || next > kLibraryLargestStep)
        co_return;
    m_step = next;
    m_hasExplicitStep = true;
    m_listeners.deliver(next);
    PreferenceStore &store = m_store;
    // Named first: g++ 12 may destroy a temporary built inside a co_await expression twice.
    std::function<Task<>()> write = [&store, next]() -> Task<> { co_await store.writeReal(kArtSizeKey, next); };
    Task<> queued = m_writes.run(std::move(write));
    co_await queued;
}
