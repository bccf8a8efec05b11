/*
 * Draws one right-aligned line of text whose shadow comes from a graphics effect set on the widget
 * itself. The setter stores text and tone, recolours the shadow for contrast, then asks for a new
 * layout and a repaint. The size hint asks for the full text's width, while painting cuts the text
 * to the width really given.
 */
#include "screens/stage/stage_next_up_line.h"

#include "screens/stage/stage_font.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <cmath>

namespace {

constexpr double kLightToneLightness = 0.5;
constexpr double kLightShadowOpacity = 0.7;

} // namespace

StageNextUpLine::StageNextUpLine(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stageNextUp"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(kShadowBlurPx);
    shadow->setOffset(0, 0);
    setGraphicsEffect(shadow);
}

QFont StageNextUpLine::lineFont() const
{
    return stageFont(font(), kTextPt, QFont::Normal, true);
}

void StageNextUpLine::setLine(const QString &text, const QColor &tone)
{
    m_text = text;
    m_tone = tone;
    QColor shadow(Qt::white);
    shadow.setAlphaF(static_cast<float>(kLightShadowOpacity));
    // A tone of lightness 0.8 gets the dark shadow; one of exactly 0.5 or less keeps the white.
    if (tone.lightnessF() > kLightToneLightness)
        shadow = QColor(0x0F, 0x0F, 0x0F);
    // The cast relies on the constructor having installed this very effect type.
    static_cast<QGraphicsDropShadowEffect *>(graphicsEffect())->setColor(shadow);
    updateGeometry();
    update();
}

QString StageNextUpLine::shownText() const
{
    return QFontMetricsF(lineFont()).elidedText(m_text, Qt::ElideRight, width());
}

QSize StageNextUpLine::sizeHint() const
{
    const QFontMetricsF metrics(lineFont());
    // Rounded up, since a text 100.2 px wide would be cut in 100 px.
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text))), static_cast<int>(std::ceil(metrics.height())));
}

void StageNextUpLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(lineFont());
    painter.setPen(m_tone);
    painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, shownText());
}
