/*
 * Checks how many children balancedRunCounts puts on each line when the line count stays that of
 * greedy wrapping but the lines are evened out.
 */
#include "screen_models/settings/balanced_run_counts.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(BalancedRunCounts, BalancesTheLinesWhenEveryBalancedLineFits)
{
    struct Case {
        const char *name;
        std::vector<double> widths;
        double available;
        std::vector<int> expected;
    };
    // With gaps of 8, the greedy 4, 2, 1 becomes 3, 2, 2, whose widest line is 50 + 8 + 200 = 258
    // of 260. In the next row a balanced first line would need 200 + 8 + 200 = 408, so greedy
    // stays. The tolerance row needs 208.005 of 208.
    const std::vector<Case> cases{
        {"no children", {}, 300, {}},
        {"one line", {50, 50, 50}, 300, {3}},
        {"five of 100 in 330", {100, 100, 100, 100, 100}, 330, {3, 2}},
        {"balanced 3, 2, 2 instead of greedy 4, 2, 1", {50, 50, 50, 50, 200, 50, 50}, 260, {3, 2, 2}},
        {"greedy when a balanced line would not fit", {200, 200, 50, 50, 50}, 260, {1, 2, 2}},
        {"a child as wide as the width sits alone", {260, 50}, 260, {1, 1}},
        {"within the tolerance", {100, 100.005}, 208, {2}},
        {"unbounded width: one line", {500, 500, 500}, std::numeric_limits<double>::infinity(), {3}},
        {"seven toggles in 3 lines", {40, 40, 40, 40, 40, 40, 40}, 150, {3, 2, 2}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(balancedRunCounts(row.widths, row.available, 8), row.expected);
    }
}

} // namespace
