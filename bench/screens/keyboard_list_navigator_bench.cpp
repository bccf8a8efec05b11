/*
 * Times a list of 10,000 label rows in a shown window, once for building it from nothing and once
 * for jumping to its last item. Both benchmarks use the same configuration and paint with
 * repaint(), which is synchronous, so painting falls inside the timed iteration. Checks, deletion
 * and the return to the top run while the timer is paused.
 */
#include "shell/lists/keyboard_list_navigator.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

constexpr int kItems = 10'000;

KeyboardListNavigator::Config tenThousandRows()
{
    KeyboardListNavigator::Config config;
    config.itemCount = kItems;
    config.itemBuilder = [](QWidget *parent, int index, bool selected) {
        auto *row = new QLabel(QStringLiteral("Song %1 - Artist").arg(index), parent);
        // At 48 pixels a row, the 700 pixel window has room for about 15 rows.
        row->setFixedHeight(48);
        row->setIndent(selected ? 12 : 8);
        return row;
    };
    // The cast holds because itemBuilder returns nothing but QLabel rows; a builder for another
    // widget type needs this changed with it.
    config.updateItem = [](QWidget *item, int, bool selected) { static_cast<QLabel *>(item)->setIndent(selected ? 12 : 8); };
    return config;
}

// The first build of a navigator over 10,000 items, shown and painted once: only the items in and
// near the viewport are built.
void BM_FirstBuildOfTenThousandItems(benchmark::State &state)
{
    QWidget window;
    window.resize(900, 700);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    int built = 0;
    for (auto _ : state) {
        auto *list = new KeyboardListNavigator(tenThousandRows(), &window);
        list->setGeometry(window.rect());
        list->show();
        window.repaint();
        state.PauseTiming();
        // Read before the delete; the counter ends up with the last iteration's number.
        built = list->builtItemCount();
        delete list;
        state.ResumeTiming();
    }
    state.counters["built"] = built;
}
BENCHMARK(BM_FirstBuildOfTenThousandItems)->Unit(benchmark::kMillisecond);

// End on 10,000 items: the selection, then the estimated jump after the first frame and the exact
// reveal after the next, each frame painted. The counter is the longest frame's work.
void BM_EndOnTenThousandItems(benchmark::State &state)
{
    QWidget window;
    window.resize(900, 700);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    auto *list = new KeyboardListNavigator(tenThousandRows(), &window);
    list->setGeometry(window.rect());
    list->show();
    window.repaint();
    double longestFrameMs = 0;
    for (auto _ : state) {
        QElapsedTimer frame;
        frame.start();
        list->moveLast();
        window.repaint();
        double longest = frame.nsecsElapsed() / 1e6;
        // Each pass is timed as a frame of its own and compared with the frame of the move itself,
        // so the iteration keeps the longest of three.
        for (int pass = 0; pass < 2; ++pass) {
            frame.restart();
            QCoreApplication::sendPostedEvents();
            window.repaint();
            longest = std::max(longest, frame.nsecsElapsed() / 1e6);
        }
        longestFrameMs = std::max(longestFrameMs, longest);
        state.PauseTiming();
        // A null widget for index 9,999 fails the run, as the time would then not be that of a
        // completed jump.
        if (!list->itemWidget(kItems - 1))
            state.SkipWithError("the last item was not revealed");
        // Returns to the first item and drains the queue, so the next moveLast() again has the
        // whole list to cross.
        list->moveFirst();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        window.repaint();
        state.ResumeTiming();
    }
    state.counters["longest_frame_ms"] = longestFrameMs;
}
BENCHMARK(BM_EndOnTenThousandItems)->Unit(benchmark::kMillisecond);

} // namespace
