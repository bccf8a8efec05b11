/*
 * Checks that a reported song count climbs the widget parents to the first gate it meets and stops
 * there.
 */
#include "shell/welcome/first_run_reveal_gate.h"

#include <QVector>
#include <gtest/gtest.h>

namespace {

TEST(FirstRunRevealGate, ACountReachesTheNearestGateAboveAndWithoutAGateNothing)
{
    QVector<int> outer;
    QVector<int> inner;
    FirstRunRevealGate outerGate([&](int count) { outer << count; });
    auto *innerGate = new FirstRunRevealGate([&](int count) { inner << count; }, &outerGate);
    // A plain widget sits between the list and the inner gate, so the search has to go past a
    // direct parent. The 3 then stays out of the outer gate.
    auto *songList = new QWidget(new QWidget(innerGate));
    auto *besideInner = new QWidget(&outerGate);

    FirstRunRevealGate::markLibraryRendered(songList, 3);
    FirstRunRevealGate::markLibraryRendered(besideInner, 14);
    EXPECT_EQ(inner, QVector<int>{3});
    EXPECT_EQ(outer, QVector<int>{14});

    QWidget alone;
    FirstRunRevealGate::markLibraryRendered(&alone, 5);
    FirstRunRevealGate::markLibraryRendered(nullptr, 5);
    EXPECT_EQ(inner.size() + outer.size(), 2) << "without a gate above, a report goes nowhere";
}

} // namespace
