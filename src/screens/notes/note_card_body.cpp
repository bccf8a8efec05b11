/*
 * Paints a note card with optional shadow, tail and header, and scrolls a body that is too long
 * for it. The text is measured once in the constructor, and the widget's size, cardRect and
 * painting all build on that layout plus the insets. The wheel changes m_offset, which paintBody
 * uses for both lines and thumb. Presses, hovering and scrolling are passed to the owner through
 * callbacks, and a tap may close the card.
 */
#include "screens/notes/note_card_body.h"

#include "common/async/fire_and_forget.h"
#include "screen_models/colors.h"
#include "screens/notes/note_icons.h"
#include "shell/theme/app_theme.h"
#include "shell/widgets/widget_tap.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <cmath>

namespace {

constexpr float kPressedOpacity = 0.1f;
// Distance scrolled for one wheel notch.
constexpr int kWheelStepPx = 40;

} // namespace

// m_styles is built from m_args, and m_layout from both, so the class must declare them in that
// order.
NoteCardBody::NoteCardBody(Args args, const AppTheme &theme, QWidget *parent)
    : QWidget(parent), m_args(std::move(args)), m_styles(NoteTextStyles::forLabelSize(m_args.noteLabelSize)),
      m_layout(NoteCardLayout::measure(m_args.body, m_args.isBandNote, m_args.authorLabel, m_styles, m_args.cardMaxWidth)),
      m_cardColor(theme.scheme.tertiaryContainer), m_textColor(theme.scheme.onTertiaryContainer)
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (m_args.onTap)
        setCursor(Qt::PointingHandCursor);
    // Sizes the widget here, since its owner places it by hand and not through a layout.
    resize(sizeHint());
}

// Room around the card inside the widget. Tail and shadow share their side, so the larger of the
// two counts, not the sum: a shadow of 4 and a tail of 6 would give 6 on the tail's side and 4 on
// the others.
QMarginsF NoteCardBody::insets() const
{
    const double shadow = m_args.elevated ? kShadowPx : 0;
    QMarginsF margins(shadow, shadow, shadow, shadow);
    if (m_args.showTail) {
        if (m_args.tailOnRight)
            margins.setRight(std::max(margins.right(), kTailWidthPx));
        else
            margins.setLeft(std::max(margins.left(), kTailWidthPx));
    }
    return margins;
}

double NoteCardBody::cardLeftInset() const
{
    return insets().left();
}

QRectF NoteCardBody::cardRect() const
{
    const QMarginsF margins = insets();
    return QRectF(margins.left(), margins.top(), m_layout.width, m_layout.height);
}

QSize NoteCardBody::sizeHint() const
{
    const QMarginsF margins = insets();
    // Rounded up, so a fractional layout size never cuts off the card's edge.
    return QSize(int(std::ceil(m_layout.width + margins.left() + margins.right())),
                 int(std::ceil(m_layout.height + margins.top() + margins.bottom())));
}

void NoteCardBody::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    QPainterPath shape;
    shape.addRoundedRect(card, kCornerRadiusPx, kCornerRadiusPx);
    if (m_args.elevated) {
        // Each ring is one pixel larger than the last and all sit one pixel low, so ring 3 reaches
        // 2 above the card and 4 below. The faint fills overlap, which makes the shadow darkest
        // next to the card.
        for (int ring = 1; ring <= int(kShadowPx); ++ring) {
            QPainterPath shadow;
            shadow.addRoundedRect(card.adjusted(-ring, -ring + 1, ring, ring + 1), kCornerRadiusPx + ring, kCornerRadiusPx + ring);
            painter.fillPath(shadow, QColor(0, 0, 0, 22));
        }
    }
    painter.fillPath(shape, m_cardColor);
    if (m_args.showTail)
        paintTail(painter, card);
    // The tint covers the rounded card but not the tail, and goes on before the text so that the
    // text keeps its full colour.
    if (m_pressed)
        painter.fillPath(shape, withOpacity(m_textColor, kPressedOpacity));

    if (m_args.isBandNote) {
        const QColor header = withOpacity(m_textColor, kHeaderOpacity);
        const double icon = noteHeaderLabelSize(m_styles.labelSize) + 1;
        const double top = card.top() + NoteCardLayout::kMarginYPx;
        // Icon and author label are both centred on this line, whatever their heights.
        const double middle = top + m_layout.headerHeight / 2;
        paintGroupIcon(painter, QRectF(card.left() + NoteCardLayout::kMarginXPx, middle - icon / 2, icon, icon), header);
        if (m_args.authorLabel) {
            const QFontMetricsF metrics(m_styles.header);
            painter.setFont(m_styles.header);
            painter.setPen(header);
            const double left = card.left() + NoteCardLayout::kMarginXPx + icon + NoteCardLayout::kIconGapPx;
            // What is left between the icon and the right margin; a longer author label is elided
            // to fit.
            const double room = card.right() - NoteCardLayout::kMarginXPx - left;
            // drawText takes the baseline, so this goes up half the text height and down by the
            // ascent. With middle 20, height 16 and ascent 12 the baseline is at 24.
            painter.drawText(QPointF(left, middle - metrics.height() / 2 + metrics.ascent()),
                             metrics.elidedText(*m_args.authorLabel, Qt::ElideRight, room));
        }
    }
    paintBody(painter, card);
}

// A triangle whose base lies on the card's side edge and whose tip points outwards at half its
// height. It has the card's colour, so the two read as one shape.
void NoteCardBody::paintTail(QPainter &painter, const QRectF &card) const
{
    const double top = card.top() + kTailTopPx;
    QPainterPath tail;
    if (m_args.tailOnRight) {
        const double left = card.right();
        tail.moveTo(left + kTailWidthPx, top + kTailHeightPx / 2);
        tail.lineTo(left, top);
        tail.lineTo(left, top + kTailHeightPx);
    } else {
        const double left = card.left() - kTailWidthPx;
        tail.moveTo(left, top + kTailHeightPx / 2);
        tail.lineTo(left + kTailWidthPx, top);
        tail.lineTo(left + kTailWidthPx, top + kTailHeightPx);
    }
    tail.closeSubpath();
    painter.fillPath(tail, m_cardColor);
}

void NoteCardBody::paintBody(QPainter &painter, const QRectF &card) const
{
    const QRectF viewport(card.left() + NoteCardLayout::kMarginXPx, card.top() + m_layout.bodyTop,
                          card.width() - 2 * NoteCardLayout::kMarginXPx, m_layout.bodyViewportHeight);
    painter.save();
    // Lines scrolled partly out of view are cut at the viewport instead of running into the header
    // or margin.
    painter.setClipRect(viewport);
    painter.setFont(m_styles.body);
    painter.setPen(m_textColor);
    const QFontMetricsF metrics(m_styles.body);
    const double lineHeight = m_styles.bodyLineHeightPx();
    // Centres the font's height within the line. With a line height of 20, a font height of 16 and
    // an ascent of 12, the baseline is 14 below the line's top.
    const double baseline = (lineHeight - metrics.height()) / 2 + metrics.ascent();
    for (std::size_t i = 0; i < m_layout.bodyLines.size(); ++i) {
        const double top = viewport.top() + double(i) * lineHeight - m_offset;
        // Skips lines entirely above or below the viewport; partly visible ones are still drawn.
        if (top + lineHeight < viewport.top() || top > viewport.bottom())
            continue;
        const NoteBodyLine &line = m_layout.bodyLines[i];
        painter.drawText(QPointF(viewport.left(), top + baseline), line.text);
    }
    // The clip ends before the thumb is drawn, because the thumb is placed from the card's right
    // edge and not the viewport's.
    painter.restore();
    if (!m_layout.overflows)
        return;
    // The bottom fade lets the body run out into the card; the thumb always shows.
    QLinearGradient fade(viewport.bottomLeft() - QPointF(0, kFadePx), viewport.bottomLeft());
    fade.setColorAt(0, withOpacity(m_cardColor, 0));
    fade.setColorAt(1, m_cardColor);
    painter.fillRect(QRectF(viewport.left(), viewport.bottom() - kFadePx, viewport.width(), kFadePx), fade);
    const double scrollable = m_layout.bodyContentHeight - m_layout.bodyViewportHeight;
    // The thumb takes the same share of the viewport as the viewport takes of the content. With a
    // viewport of 100 and content of 400 it is 25 high, and at offset 150 of 300 it starts 37.5
    // down.
    const double thumbHeight = viewport.height() * viewport.height() / m_layout.bodyContentHeight;
    const double thumbTop = viewport.top() + (viewport.height() - thumbHeight) * (scrollable > 0 ? m_offset / scrollable : 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(m_textColor, 0.5f));
    painter.drawRoundedRect(QRectF(card.right() - kThumbWidthPx - 2, thumbTop, kThumbWidthPx, thumbHeight), kThumbWidthPx / 2,
                            kThumbWidthPx / 2);
}

void NoteCardBody::mousePressEvent(QMouseEvent *event)
{
    // Without onTap the press never sets m_pressed, so the release is ignored too.
    if (!m_args.onTap || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton))
        return;
    m_pressed = true;
    update();
}

void NoteCardBody::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    // Cleared before the position test, so a release outside the card removes the tint without
    // counting as a tap.
    m_pressed = false;
    update();
    if (!rect().contains(event->position().toPoint()))
        return;
    // Qt's event dispatch does not support exceptions passing through it, so a failing callback is
    // reported here.
    try {
        runTap(*event, m_args.onTap); // last: it may close the card
    } catch (...) {
        reportUnhandledError(QStringLiteral("note card"), std::current_exception());
    }
}

void NoteCardBody::wheelEvent(QWheelEvent *event)
{
    const double scrollable = m_layout.bodyContentHeight - m_layout.bodyViewportHeight;
    if (!m_layout.overflows || scrollable <= 0) {
        // A body that fits has no use for the wheel, so the event is left to the parent widget.
        event->ignore();
        return;
    }
    // Pixel deltas are used as they are; otherwise a notch of 120 becomes 40 pixels. Rolling up is
    // positive and lowers the offset: from 30, one notch gives -10, which is clamped to 0.
    const double step = event->pixelDelta().isNull() ? event->angleDelta().y() / 120.0 * kWheelStepPx : event->pixelDelta().y();
    const double next = std::clamp(m_offset - step, 0.0, scrollable);
    // At either end nothing moves, so there is no callback or repaint, and the event is not
    // ignored as it is above.
    if (next == m_offset)
        return;
    // Called before every step that moves the body, not only the first of a scroll.
    if (m_onScrollStart)
        m_onScrollStart();
    m_offset = next;
    update();
}

void NoteCardBody::enterEvent(QEnterEvent *)
{
    if (m_onHover)
        m_onHover(true);
}

void NoteCardBody::leaveEvent(QEvent *)
{
    if (m_onHover)
        m_onHover(false);
}
