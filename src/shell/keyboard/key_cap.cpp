/*
 * Draws a label as a keyboard key cap in a small or a large size. metricsFor supplies the measures
 * to sizing, font and painting alike, so a change there keeps the three in step. Colours come from
 * the palette at each paint, and a dark window colour selects a stronger shadow and a brighter
 * face.
 */
#include "shell/keyboard/key_cap.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

struct CapMetrics {
    qreal minFaceWidth, marginX, marginY, baseDepth, outerRadius, innerRadius, pixelSize;
};

CapMetrics metricsFor(bool large)
{
    if (large)
        return {26, 9, 4, 2, 6, 5, 12.5};
    return {18, 6, 2, 1.5, 5, 4, 10.5};
}

// Lightness runs from 0 to 255, so 128 splits the range in the middle.
bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

} // namespace

KeyCap::KeyCap(const QString &label, bool large, QWidget *parent) : QWidget(parent), m_label(label), m_large(large)
{
    // Fixed in both directions, so a layout keeps the cap at its sizeHint instead of stretching
    // it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The label is only painted, so assistive technology needs it as a name.
    setAccessibleName(label);
}

QFont KeyCap::capFont() const
{
    QFont capFont = QWidget::font();
    capFont.setFamilies({QStringLiteral("JetBrains Mono"), QStringLiteral("Consolas"), QStringLiteral("Menlo"),
                      QStringLiteral("Courier New"), QStringLiteral("monospace")});
    capFont.setStyleHint(QFont::Monospace);
    capFont.setBold(true);
    // Pixel sizes are whole numbers, and halves round up here: 12.5 becomes 13 and 10.5 becomes
    // 11.
    capFont.setPixelSize(static_cast<int>(std::round(metricsFor(m_large).pixelSize)));
    return capFont;
}

QSize KeyCap::sizeHint() const
{
    const CapMetrics metrics = metricsFor(m_large);
    const QFontMetricsF fontMetrics(capFont());
    // Uses the unrounded size: a large cap is 15 + 8 + 2 = 25 high, a small one 12.6 + 4 + 1.5 =
    // 18.1, rounded up to 19.
    const qreal lineHeight = metricsFor(m_large).pixelSize * 1.2;
    // The minimum applies to text and margins together: on a small cap, text 5 wide makes 17 and
    // is raised to 18.
    const qreal width = std::max(metrics.minFaceWidth, fontMetrics.horizontalAdvance(m_label) + 2 * metrics.marginX);
    const qreal height = lineHeight + 2 * metrics.marginY + metrics.baseDepth;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

void KeyCap::paintEvent(QPaintEvent *)
{
    const CapMetrics metrics = metricsFor(m_large);
    const QPalette &colours = palette();
    const bool dark = isDark(colours);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The half-pixel inset keeps the one-pixel outline inside the widget and on whole pixels.
    const QRectF whole = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The face ends baseDepth above the bottom, which leaves a strip of the base visible as the
    // key's front edge.
    const QRectF face = whole.adjusted(0, 0, 0, -metrics.baseDepth);

    // Soft shadow under the cap, stronger on dark surfaces.
    QColor shadow(0, 0, 0, dark ? 90 : 35);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    // Painted back to front: the base covers this shadow except for the sliver that the 0.8 shift
    // leaves below.
    painter.drawRoundedRect(whole.translated(0, 0.8), metrics.outerRadius, metrics.outerRadius);

    const QColor surface = colours.color(QPalette::Base);
    painter.setBrush(colours.color(QPalette::Mid));
    painter.drawRoundedRect(whole, metrics.outerRadius, metrics.outerRadius);

    QLinearGradient gradient(face.topLeft(), face.bottomLeft());
    gradient.setColorAt(0, dark ? surface.lighter(135) : surface.lighter(103));
    gradient.setColorAt(1, dark ? surface.lighter(110) : colours.color(QPalette::Button));
    painter.setBrush(gradient);
    painter.setPen(QPen(colours.color(QPalette::Mid), 1));
    painter.drawRoundedRect(face, metrics.innerRadius, metrics.innerRadius);

    // The same font that sizeHint measured; another one could outgrow the width reserved for the
    // label.
    painter.setFont(capFont());
    painter.setPen(colours.color(QPalette::Text));
    painter.drawText(face, Qt::AlignCenter, m_label);
}
