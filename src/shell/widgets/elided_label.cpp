/*
 * Draws one line of text, shortened on the right when the label is too narrow. shownText does the
 * measuring and keeps its last result together with the text, width, font and resolution it
 * belongs to, so a change of one of these leads to a new measurement without an explicit reset.
 */
#include "shell/widgets/elided_label.h"

#include <QPainter>

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    // Alignment has no part in the size hints, so a repaint is enough.
    m_alignment = alignment;
    update();
}

QString ElidedLabel::shownText() const
{
    const int room = contentsRect().width();
    const int dpi = logicalDpiY();
    if (m_measured.room == room && m_measured.dpi == dpi && m_measured.text == m_text && m_measured.font == font())
        return m_measured.shown;
    // Whole whenever the label is as wide as its size hint asks: the metrics' elision measures
    // in fractions and would cut a text that fits in whole pixels.
    const QFontMetrics metrics = fontMetrics();
    // A text 80 px wide stays whole in a room of 80 and is elided in 79.
    const QString shown = metrics.horizontalAdvance(m_text) <= room ? m_text : metrics.elidedText(m_text, Qt::ElideRight, room);
    m_measured = {m_text, room, font(), dpi, shown};
    return shown;
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(m_text) + 1, metrics.height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // Lets a layout squeeze the label down to the bare ellipsis.
    return {metrics.horizontalAdvance(QStringLiteral("\u2026")), metrics.height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), static_cast<int>(m_alignment), shownText());
}
