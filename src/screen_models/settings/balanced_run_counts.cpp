/*
 * Splits children into lines greedily, then spreads them evenly over the same number of lines and
 * keeps that split only if it fits.
 */
#include "screen_models/settings/balanced_run_counts.h"

#include <cstddef>

namespace {

constexpr double kRunFitTolerance = 0.01;

// The position runs on across lines, so the counts together must not exceed the number of widths.
bool runsFit(const std::vector<double> &widths, const std::vector<int> &counts, double available, double spacing)
{
    std::size_t next = 0;
    for (int count : counts) {
        double width = 0;
        for (int i = 0; i < count; ++i, ++next)
            width += widths[next] + (i > 0 ? spacing : 0);
        if (width > available + kRunFitTolerance)
            return false;
    }
    return true;
}

} // namespace

std::vector<int> balancedRunCounts(const std::vector<double> &widths, double available, double spacing)
{
    std::vector<int> greedy;
    int count = 0;
    double running = 0;
    for (double width : widths) {
        if (count > 0 && running + spacing + width > available + kRunFitTolerance) {
            greedy.push_back(count);
            count = 0;
        }
        running = count == 0 ? width : running + spacing + width;
        ++count;
    }
    if (count > 0)
        greedy.push_back(count);
    if (greedy.size() <= 1)
        return greedy;

    const int children = static_cast<int>(widths.size());
    const int lines = static_cast<int>(greedy.size());
    std::vector<int> balanced;
    // With widths 20, 20, 20, 40, 90, no spacing and 100 available, greedy gives 4, 1; the even 3,
    // 2 needs 130 on its second line, so 4, 1 stays.
    for (int line = 0; line < lines; ++line)
        balanced.push_back(children / lines + (line < children % lines ? 1 : 0));
    return runsFit(widths, balanced, available, spacing) ? balanced : greedy;
}
