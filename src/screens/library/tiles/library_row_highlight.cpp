/*
 * Draws the highlight of a list item as two parts that fade separately: a translucent fill behind
 * the content and a border above it. HighlightFade turns an on/off state into an opacity, and each
 * change asks the owner to repaint. The fill follows the highlighted state alone, while the border
 * also needs the list's focus, so it is re-evaluated from both setHighlighted and the focus
 * watcher.
 */
#include "screens/library/tiles/library_row_highlight.h"

#include "shell/lists/list_focus.h"

#include <QPainter>
#include <QVBoxLayout>
#include <utility>

HighlightFade::HighlightFade(Clock &clock, std::chrono::milliseconds duration, bool on, std::function<void()> onChange)
    : m_on(on), m_opacity(on ? 1 : 0), m_animation(clock, duration, QEasingCurve::Linear, [this, onChange = std::move(onChange)](qreal t) {
          // Runs from m_from to 1 or 0 as t goes from 0 to 1. Turned on at opacity 0.4, the fade
          // stands at 0.4 + 0.6 * 0.5 = 0.7 halfway.
          m_opacity = m_from + ((m_on ? 1.0 : 0.0) - m_from) * t;
          onChange();
      })
{
}

void HighlightFade::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    // Starting from the present opacity keeps a fade that is reversed midway from jumping. The
    // early return above keeps a repeated call from restarting a fade under way.
    m_from = m_opacity;
    m_animation.start();
}

void HighlightFade::jump(bool on)
{
    m_on = on;
    // With the start equal to the target, the fade's formula gives the target for any t.
    m_from = on ? 1 : 0;
    m_animation.finish();
}

void paintLibraryHighlightFill(QPainter &painter, const QRectF &rect, const QColor &primary, qreal opacity)
{
    if (opacity <= 0)
        return;
    QColor tint = primary;
    tint.setAlphaF(static_cast<float>(LibraryRowHighlight::kFillOpacity * opacity));
    painter.fillRect(rect, tint);
}

HighlightBorder::HighlightBorder(std::function<qreal()> opacity, QWidget *parent) : QWidget(parent), m_opacity(std::move(opacity))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    raise();
}

bool HighlightBorder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    } else if (event->type() == QEvent::ChildAdded) {
        // LibraryRowHighlight depends on this, as it creates the border before its layout takes in
        // the child.
        raise(); // stays over children added later
    }
    return QWidget::eventFilter(watched, event);
}

void HighlightBorder::paintEvent(QPaintEvent *)
{
    const qreal opacity = m_opacity();
    if (opacity <= 0)
        return;
    QPainter painter(this);
    // The pen is centred on the outline, so insetting by half its width keeps the stroke inside
    // the widget. A 100 by 40 widget gets a rectangle from (1, 1) to (99, 39).
    const qreal half = LibraryRowHighlight::kBorderPx / 2.0;
    painter.setOpacity(opacity);
    painter.setPen(QPen(palette().color(QPalette::Highlight), LibraryRowHighlight::kBorderPx));
    painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}

HighlightBorderFade::HighlightBorderFade(Clock &clock, bool highlighted, QWidget *item)
    : m_highlighted(highlighted), m_fade(clock, LibraryRowHighlight::kBorderFade, highlighted, [this] {
          if (m_border)
              m_border->update();
      })
{
    m_border = new HighlightBorder([this] { return m_fade.opacity(); }, item);
    ListFocusBuilder::watch(item, [this](bool listHasFocus) {
        m_listHasFocus = listHasFocus;
        // The first focus report only corrects the assumed starting state, so it jumps; later ones
        // are real changes and fade. The exchange returns the old flag while setting it.
        if (std::exchange(m_focusKnown, true))
            m_fade.setOn(showsBorder());
        else
            m_fade.jump(showsBorder());
    });
}

void HighlightBorderFade::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    m_fade.setOn(showsBorder());
}

LibraryRowHighlight::LibraryRowHighlight(Clock &clock, bool highlighted, QWidget *child, QWidget *parent)
    : QWidget(parent), m_highlighted(highlighted), m_fillFade(clock, kFillFade, highlighted, [this] { update(); }),
      m_border(clock, highlighted, this)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

void LibraryRowHighlight::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    m_fillFade.setOn(highlighted);
    m_border.setHighlighted(highlighted);
}

void LibraryRowHighlight::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintLibraryHighlightFill(painter, rect(), palette().color(QPalette::Highlight), m_fillFade.opacity());
}
