/*
 * Shows one instrument as a checkable button whose look comes from outside. A click runs the
 * callback given at construction and leaves the checked state alone; the owner then calls
 * setState, which records state and texts and asks for a repaint. Painting reads that state back
 * through isChecked and isDown.
 */
#include "screens/settings/instrument_enabled_toggle.h"

#include "common/async/fire_and_forget.h"
#include "screen_models/chords/diagram_painting.h"
#include "screen_models/chords/instrument_glyph_painter.h"
#include "shell/keyboard/shortcut_tooltip.h"

#include <QPainter>
#include <QPainterPath>

InstrumentEnabledToggle::InstrumentEnabledToggle(ChordDiagramInstrument instrument, std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent), m_instrument(instrument)
{
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // An exception must not travel up into Qt's signal and event code, so whatever the callback
    // throws is reported here.
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        try {
            onTap();
        } catch (...) {
            reportUnhandledError(QStringLiteral("instrument toggle"), std::current_exception());
        }
    });
}

void InstrumentEnabledToggle::setState(bool enabled, const Texts &texts)
{
    setChecked(enabled);
    setAccessibleName(texts.semanticLabel);
    // The null test covers the first call, where empty texts would equal the initial m_texts, and
    // a tooltip that was destroyed elsewhere.
    if (texts.tooltip != m_texts.tooltip || texts.keysLabel != m_texts.keysLabel || m_tooltip.isNull()) {
        delete m_tooltip.data();
        m_tooltip = ShortcutTooltip::attach(this, texts.tooltip, texts.keysLabel);
    }
    m_texts = texts;
    update();
}

QSize InstrumentEnabledToggle::sizeHint() const
{
    // With the glyph at 30 by 21 and 2 pixels of padding on each side, this gives 34 by 25.
    return kGlyphSize + QSize(2 * kPaddingPx, 2 * kPaddingPx);
}

void InstrumentEnabledToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colors = palette();
    const QColor primary = colors.color(QPalette::Highlight);
    const bool enabled = isChecked();
    // Insetting by half a pixel centres the 1-pixel pen on whole pixels: at a width of 34 the
    // outline runs from 0.5 to 33.5 and is not cut off at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, kCornerRadiusPx, kCornerRadiusPx);
    if (enabled) {
        QColor fill = primary;
        fill.setAlphaF(kEnabledFillOpacity);
        painter.fillPath(shape, fill);
    }
    painter.setPen(QPen(enabled ? primary : colors.color(QPalette::Mid), 1));
    painter.drawPath(shape);
    if (isDown()) {
        QColor press = primary;
        press.setAlphaF(0.12);
        QPainterPath pressShape;
        pressShape.addRoundedRect(QRectF(rect()), kPressRadiusPx, kPressRadiusPx);
        painter.fillPath(pressShape, press);
    }
    painter.translate(kPaddingPx, kPaddingPx);
    const QColor glyph = enabled ? primary : colors.color(QPalette::PlaceholderText);
    paintDiagram(painter, InstrumentGlyphPainter(m_instrument, glyph).primitives(QSizeF(kGlyphSize)));
}
