/*
 * Holds the highlight flag and paints the wash for it. Entering with the pointer doesn't set the
 * flag; it only calls the hovered callback, and the owner answers through setHighlighted(), which
 * keeps keys and pointer on one shared highlight.
 */
#include "shell/menu_widgets/menu_highlight_cell.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kWashInsetXPx = 2;
constexpr qreal kWashRadiusPx = 8;
constexpr float kWashOpacity = 0.12f;

} // namespace

MenuHighlightCell::MenuHighlightCell(std::function<void()> hovered, int washInsetYPx, QWidget *parent)
    : QWidget(parent), m_hovered(std::move(hovered)), m_washInsetYPx(washInsetYPx)
{
    setAttribute(Qt::WA_Hover);
}

void MenuHighlightCell::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    // Stored before highlightChanged() runs, because the subclasses read isHighlighted() there to
    // pick their colours.
    m_highlighted = highlighted;
    highlightChanged();
    update();
}

void MenuHighlightCell::paintEvent(QPaintEvent *)
{
    if (!m_highlighted)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Link);
    fill.setAlphaF(kWashOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(kWashInsetXPx, m_washInsetYPx, -kWashInsetXPx, -m_washInsetYPx), kWashRadiusPx,
                            kWashRadiusPx);
}

void MenuHighlightCell::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_hovered)
        m_hovered();
}

void MenuHighlightCell::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}
