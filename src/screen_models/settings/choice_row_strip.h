#pragma once

#include <optional>
#include <vector>

// Pills per line, from the pills' tops in order: a pill starts a new line when its top differs
// from the top of its line's first pill by more than 0.01.
std::vector<int> pillLineCounts(const std::vector<double> &tops);

// The scroll offset that shows an item of the strip with the least movement from `scroll`: first
// its end is kept visible, then its start; within 0..maxScroll.
double stripScrollToReveal(double scroll, double viewportWidth, double maxScroll, double itemLeft, double itemRight);

// The narrow form of a settings choice row: its pills wrapped over lines, or, when they would
// need more than one line, one horizontally scrolling strip. The strip turns back into lines
// only once its viewport has grown past the width it was adopted at and the pills leave at least
// 4 pixels of it free, so the row never flips back and forth at one width.
class ChoiceRowStrip {
public:
    bool isStrip() const { return m_strip; }

    // After a layout of the wrapped pills: true when they switched to a strip.
    bool afterWrappedLayout(int lineCount, double wrapWidth);
    // After a layout of the strip: true when the pills switched back to lines.
    bool afterStripLayout(double viewportWidth, double contentWidth);

private:
    bool m_strip = false;
    std::optional<double> m_adoptedWidth;
};
