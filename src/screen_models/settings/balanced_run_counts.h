#pragma once

#include <vector>

// How many children each line of a wrap holds, for children of the given widths in order within
// `available` (a tolerance of 0.01), `spacing` apart. First the greedy lines: a child that would
// make its line wider than available starts a new one, so a child as wide as available sits
// alone. When that gives several lines, the children are dealt out evenly instead (the first
// lines one more, 7 in 3 lines give 3, 2, 2), provided every such line fits; else the greedy
// lines stay. No children, no lines.
std::vector<int> balancedRunCounts(const std::vector<double> &widths, double available, double spacing);
