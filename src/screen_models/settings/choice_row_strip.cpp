/*
 * Counts pill lines, scrolls the strip and decides when the row changes form. Each of the two
 * layout callbacks does nothing in the other's form, and both record the width that a later
 * viewport must exceed.
 */
#include "screen_models/settings/choice_row_strip.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSameLineTolerancePx = 0.01;
constexpr double kGenuineSlackPx = 4;

} // namespace

std::vector<int> pillLineCounts(const std::vector<double> &tops)
{
    std::vector<int> counts;
    double lineTop = 0;
    for (double top : tops) {
        if (counts.empty() || std::abs(top - lineTop) > kSameLineTolerancePx) {
            counts.push_back(0);
            lineTop = top;
        }
        ++counts.back();
    }
    return counts;
}

double stripScrollToReveal(double scroll, double viewportWidth, double maxScroll, double itemLeft, double itemRight)
{
    double target = scroll;
    if (itemRight > target + viewportWidth)
        target = itemRight - viewportWidth;
    // Tested last so that the start wins for an item wider than the viewport: 50..200 in a
    // viewport of 100 first gives 100, then 50.
    if (itemLeft < target)
        target = itemLeft;
    return std::clamp(target, 0.0, std::max(0.0, maxScroll));
}

bool ChoiceRowStrip::afterWrappedLayout(int lineCount, double wrapWidth)
{
    if (m_strip || lineCount <= 1)
        return false;
    m_strip = true;
    m_adoptedWidth = wrapWidth;
    return true;
}

bool ChoiceRowStrip::afterStripLayout(double viewportWidth, double contentWidth)
{
    if (!m_strip || (m_adoptedWidth && viewportWidth <= *m_adoptedWidth))
        return false;
    if (viewportWidth - contentWidth >= kGenuineSlackPx) {
        m_strip = false;
        m_adoptedWidth.reset();
        return true;
    }
    // Wider but still too tight, so the bar rises: the next attempt needs a viewport wider than
    // this one.
    m_adoptedWidth = viewportWidth;
    return false;
}
