/*
 * Frames a child widget and fades a border and a fill in or out as focus changes. setFocused
 * stores the target and restarts the animation, whose callback moves the shown strength from where
 * it stood towards 0 or 1 and repaints.
 */
#include "shell/widgets/focus_ring.h"

#include <QPainter>
#include <QVBoxLayout>

FocusRing::FocusRing(QWidget *child, qreal radius, QMargins padding, Clock &clock, QWidget *parent)
    : QWidget(parent), m_child(child), m_radius(radius),
      m_fade(clock, kFadeDuration, QEasingCurve::Linear, [this](qreal t) {
          m_shown = m_from + ((m_focused ? 1.0 : 0.0) - m_from) * t;
          update();
      })
{
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(padding);
    box->addWidget(child);
}

void FocusRing::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    // Has to come before start, which calls back with 0 at once and so shows m_from. A reversal
    // therefore does not jump: from 0.6 back to 0, half way shows 0.3.
    m_from = m_shown;
    m_fade.start();
}

void FocusRing::paintEvent(QPaintEvent *)
{
    if (m_shown <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::Highlight);
    QColor border = primary;
    border.setAlphaF(primary.alphaF() * m_shown);
    QColor fill = primary;
    fill.setAlphaF(kFillOpacity * m_shown);
    const qreal half = kBorderWidthPx / 2;
    painter.setPen(QPen(border, kBorderWidthPx));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), m_radius, m_radius);
}
