/*
 * Paints two segments with a one pixel divider between them and turns clicks and Space into
 * requests for a value. Neither input changes the stored value; the owner answers through
 * setValue, which renews the layout and the picture. Painting, hit testing and the size hint all
 * use segmentRect, so they agree on where a segment lies. The widths depend on the value, because
 * the selected label is set in a heavier weight.
 */
#include "shell/widgets/flat_toggle.h"

#include "shell/keyboard/key_scope.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/sized_font.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal kToggleFontPx = 12;
constexpr qreal kToggleFrameRadius = 4;
constexpr qreal kToggleSegmentRadius = 3;

} // namespace

FlatToggle::FlatToggle(Config config, QWidget *parent) : QWidget(parent), m_config(std::move(config))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ShortcutTooltip::attach(this, m_config.tooltip, m_config.keys);
    KeyScope::on(this)->setKeyHandler([this](const KeyPress &press) {
        // Auto-repeat is refused, so holding Space down asks the owner once.
        if (press.combination.key != Qt::Key_Space || press.isRepeat)
            return false;
        // Called through a copy, which keeps the function alive should the callback destroy this
        // toggle or replace its configuration; no member is touched after the call.
        if (const std::function<void(bool)> changed = m_config.onChanged)
            changed(!m_config.value);
        return true;
    });
}

void FlatToggle::setValue(bool value)
{
    if (value == m_config.value)
        return;
    m_config.value = value;
    updateGeometry();
    update();
}

QFont FlatToggle::labelFont(bool selected) const
{
    return sizedFont(font(), kToggleFontPx, selected ? QFont::DemiBold : QFont::Medium);
}

int FlatToggle::segmentWidth(const QString &label, bool selected) const
{
    return QFontMetrics(labelFont(selected)).horizontalAdvance(label) + 2 * kSegmentPaddingPx;
}

QRect FlatToggle::segmentRect(bool right) const
{
    const int left = segmentWidth(m_config.leftLabel, !m_config.value);
    if (!right)
        return {0, 0, left, kHeightPx};
    // The skipped pixel is the divider's: with a left segment 50 wide, the divider is at x 50 and
    // the right segment starts at 51.
    return {left + 1, 0, segmentWidth(m_config.rightLabel, m_config.value), kHeightPx};
}

QSize FlatToggle::sizeHint() const
{
    // QRect::right() is the last pixel inside, left + width - 1, hence the 1: a right segment from
    // 51 with width 60 ends at 110, and the hint is 111.
    return {segmentRect(true).right() + 1, kHeightPx};
}

void FlatToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();
    for (const bool right : {false, true}) {
        const QRectF segment = segmentRect(right);
        // False stands for the left side in both, so equality picks the segment to fill.
        const bool selected = right == m_config.value;
        if (selected) {
            // Rounded only on the outer side.
            QPainterPath fill;
            fill.addRoundedRect(segment, kToggleSegmentRadius, kToggleSegmentRadius);
            // Covers the inner half to square off its corners: x 25 to 50 for a left segment 50
            // wide.
            const QRectF square = right ? segment.adjusted(0, 0, -segment.width() / 2, 0) : segment.adjusted(segment.width() / 2, 0, 0, 0);
            fill.addRect(square);
            // The two shapes overlap on the inner half; under the default odd-even rule that half stays empty.
            fill.setFillRule(Qt::WindingFill);
            painter.fillPath(fill.simplified(), colours.color(QPalette::Highlight));
        }
        painter.setFont(labelFont(selected));
        painter.setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
        painter.drawText(segment, Qt::AlignCenter, right ? m_config.rightLabel : m_config.leftLabel);
    }
    const int dividerX = segmentRect(false).right() + 1;
    painter.fillRect(QRect(dividerX, 0, 1, kHeightPx), colours.color(QPalette::Mid));
    const bool focused = hasFocus();
    const qreal width = focused ? 1.6 : 1.0;
    painter.setPen(QPen(colours.color(focused ? QPalette::Highlight : QPalette::Mid), width));
    painter.setBrush(Qt::NoBrush);
    // Moved in by half the pen's width, 0.8 px with focus and 0.5 without, so the stroke is not
    // cut off at the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), kToggleFrameRadius,
                            kToggleFrameRadius);
}

void FlatToggle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    // The divider counts as left, since the right segment begins just after it.
    const bool right = event->position().x() >= segmentRect(true).left();
    if (const std::function<void(bool)> changed = m_config.onChanged)
        changed(right);
}

void FlatToggle::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void FlatToggle::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
