/*
 * Fits tablature into a limited width. tabScaleFor shrinks a staff, but not below a smallest
 * scale; TabPan holds the scroll offset for what still sticks out, and TabBlockMetrics uses the
 * same fit to measure a captioned block. The pan offset stays between 0 and the current maximum,
 * and callbacks follow only real changes.
 */
#include "screen_models/chart/tab_fit.h"

#include "common/async/after_frame.h"
#include "screen_models/chart/tab_text.h"

#include <algorithm>
#include <cmath>

double tabScaleFor(double maxWidth, double naturalWidth)
{
    // A staff is never enlarged, and an empty one must not reach the division.
    if (naturalWidth <= 0 || std::isinf(maxWidth) || naturalWidth <= maxWidth)
        return 1;
    return std::max(maxWidth / naturalWidth, kSmallestTabScale);
}

QSizeF tabFitSize(QSizeF naturalSize, double maxWidth)
{
    const double scale = tabScaleFor(maxWidth, naturalSize.width());
    const double width = naturalSize.width() * scale;
    // The width is cut to the room, but the height follows the scale, so a staff at the smallest
    // scale keeps its height while part of its width is hidden.
    return {std::isinf(maxWidth) ? width : std::min(width, std::max(maxWidth, 0.0)), naturalSize.height() * scale};
}

void TabPan::panBy(double dx)
{
    // Dragging right gives a positive dx and lowers the offset, back towards the start of the
    // staff.
    const double next = std::clamp(m_offset - dx, 0.0, m_max);
    if (next == m_offset)
        return;
    m_offset = next;
    if (m_onOffsetChanged)
        m_onOffsetChanged();
}

void TabPan::setMax(double max)
{
    max = std::max(max, 0.0);
    if (max == m_max)
        return;
    // Has to be read before m_max changes, for the comparison below.
    const bool wasPannable = pannable();
    m_max = max;
    // A smaller maximum pulls the offset along: 50 becomes 30 when the maximum drops to 30.
    if (m_offset > m_max) {
        m_offset = m_max;
        if (m_onOffsetChanged)
            m_onOffsetChanged();
    }
    if (wasPannable != pannable()) {
        // Unlike the offset callback, this one waits until after the frame, and it is looked up
        // only when it runs.
        runAfterFrame(&m_deferred, [this] {
            if (m_onPannableChanged)
                m_onPannableChanged();
        });
    }
}

QLinearGradient TabPan::fadeShader(const QRectF &rect) const
{
    QLinearGradient gradient(rect.topLeft(), rect.topRight());
    // At most half the width, so the two inner stops never cross.
    const double fade = rect.width() > 0 ? std::clamp(kFadePx / rect.width(), 0.0, 0.5) : 0.5;
    auto opacity = [](bool visible) { return QColor::fromRgbF(0, 0, 0, visible ? 1.0f : 0.0f); };
    // Only alpha varies: an edge is opaque when the pan has reached it and transparent while more
    // staff lies beyond.
    gradient.setColorAt(0, opacity(m_offset <= 0));
    gradient.setColorAt(fade, opacity(true));
    gradient.setColorAt(1 - fade, opacity(true));
    gradient.setColorAt(1, opacity(m_offset >= m_max));
    return gradient;
}

TabBlockMetrics::TabBlockMetrics(const QStringList &lines, const std::optional<QString> &label, const ChartTextStyles &styles)
    : m_lines(lines), m_captionText(tabCaptionText(label)), m_captionWidth(styles.tabCaption.width(m_captionText)),
      m_captionHeight(styles.tabCaption.lineHeight)
{
    double widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, styles.tab.width(line));
    // Staff lines are spaced by the lyric size, not the font's line height: six lines at 16 make
    // 96.
    m_staffSize = QSizeF(widest, styles.lyricSize * double(lines.size()));
}

double TabBlockMetrics::naturalWidth() const
{
    return std::max(m_captionWidth, m_staffSize.width()) + 2 * kPaddingXPx;
}

double TabBlockMetrics::heightForWidth(double width) const
{
    double height = 2 * kOuterPaddingPx + 2 * kPaddingYPx + m_captionHeight;
    // A block without lines is its caption and padding alone, with no gap below the caption.
    if (!m_lines.isEmpty())
        height += kCaptionGapPx + tabFitSize(m_staffSize, staffRoom(width)).height();
    return height;
}
