#pragma once

#include "common/async/serial_queue.h"
#include "common/async/task.h"
#include "common/observable/listeners.h"

#include <memory>

class PreferenceStore;

// The library's art size: step 0 shows list rows, steps 1 to 8 grids of square tiles.
inline constexpr int kLibraryListStep = 0;
inline constexpr int kLibraryLargestStep = 8;
inline constexpr int kLibraryDefaultStep = 5;
// 12 px of margin on each side of a grid and 10 px between its tiles.
inline constexpr int kLibraryGridMarginPx = 12;
inline constexpr int kLibraryGridGapPx = 10;

// The tile size of a grid step in pixels; -1 for the list step (and any step outside 1..8).
int libraryTileSizeForStep(int step);
// The columns of tiles of `stepSizePx` in `width`: max(1, floor((W - 24 + 10) / (px + 10))); the
// list size (-1) counts as -1 columns.
int columnsFor(int stepSizePx, double width);
// Step 5 when it gives at least two columns, else the largest of 4, 3, 2 and 1 that does, else 1.
int libraryArtDefaultStepFor(double width);
// The grid step whose size is closest to px; the smaller step wins a tie.
int nearestLibraryStepFor(int px);

// The process-wide art size: the stored step (or, while the user chose none, the default for the
// width) and the keys and pinch that step it by one visible step. Listeners hear every change, and
// every step that sets an explicit step equal to the old one.
class LibraryArtSizeController {
public:
    LibraryArtSizeController(PreferenceStore &store, int step, bool hasExplicitStep);

    // Reads the stored step, migrating the first present older key once (the older key stays); a
    // failing store throws.
    static Task<std::unique_ptr<LibraryArtSizeController>> load(PreferenceStore &store);

    int step() const { return m_step; }
    bool hasExplicitStep() const { return m_hasExplicitStep; }
    // The stored step when one was chosen, else the default for the width.
    int stepInEffect(double width) const;

    // The next step, in the direction, that changes the column count at this width; nothing at
    // either end. The step changes at once; the answer completes once it is written, and quick
    // steps write in order.
    Task<> stepUp(double width) { return stepBy(+1, width); }
    Task<> stepDown(double width) { return stepBy(-1, width); }

    [[nodiscard]] Subscription subscribe(Listeners<int>::Callback callback) { return m_listeners.add(std::move(callback)); }
    void subscribe(QObject *owner, Listeners<int>::Callback callback) { m_listeners.add(owner, std::move(callback)); }

private:
    Task<> stepBy(int direction, double width);

    PreferenceStore &m_store;
    int m_step;
    bool m_hasExplicitStep;
    Listeners<int> m_listeners;
    SerialQueue m_writes;
};
