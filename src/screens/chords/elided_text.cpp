/*
 * Paints one line of text that gives up width rather than height. Sizing, eliding and painting
 * each build their font from the same style through textFont, so the measured cut matches what is
 * drawn. The full string stays in m_text and the shortened one is worked out anew at each paint,
 * so widening the widget brings the hidden end back.
 */
#include "screens/chords/elided_text.h"

#include "screen_models/chords/diagram_painting.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

ElidedText::ElidedText(QString text, Style style, QWidget *parent) : QWidget(parent), m_text(std::move(text)), m_style(std::move(style))
{
    setFocusPolicy(Qt::NoFocus);
    // Layouts disregard the width hint, so the text can be squeezed until it elides.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(minimumSizeHint().height());
}

void ElidedText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void ElidedText::setColor(const QColor &color)
{
    if (color == m_style.color)
        return;
    m_style.color = color;
    update();
}

QFont ElidedText::textFont() const
{
    return diagramFont(m_style.pixelSize, m_style.weight, m_style.letterSpacing, *this);
}

QString ElidedText::shownText() const
{
    return QFontMetricsF(textFont(), this).elidedText(m_text, Qt::ElideRight, width());
}

QSize ElidedText::sizeHint() const
{
    const QFontMetricsF metrics(textFont(), this);
    // Rounded up, since a text 40.2 px wide would be elided in 40 px but fits in 41.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text))), static_cast<int>(std::ceil(metrics.height()))};
}

QSize ElidedText::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void ElidedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(textFont());
    painter.setPen(m_style.color);
    painter.drawText(rect(), static_cast<int>(m_style.alignment | Qt::AlignVCenter) | Qt::TextSingleLine, shownText());
}
