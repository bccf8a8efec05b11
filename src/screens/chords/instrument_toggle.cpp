/*
 * Keeps a row of glyph buttons in step with a list of button values. setButtons matches the number
 * of widgets to the list and then hands each one its value and colours; a button stores them and
 * paints from them. A click travels back through the button's stored choice to the
 * instrumentChosen signal, so the toggle itself holds no current instrument and relies on its
 * owner to call setButtons again.
 */
#include "screens/chords/instrument_toggle.h"

#include "screen_models/chords/diagram_painting.h"
#include "screen_models/chords/instrument_glyph_painter.h"
#include "shell/keyboard/shortcut_tooltip.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr QSize kGlyphSize(21, 15);
constexpr int kGlyphMarginXPx = 1;
constexpr int kGlyphMarginYPx = 2;
constexpr double kPressRadiusPx = 4;
constexpr double kPressOpacity = 0.16;
constexpr int kButtonGapPx = 1;

} // namespace

InstrumentButton::InstrumentButton(QWidget *parent)
    : QAbstractButton(parent), m_button{ChordDiagramInstrument::guitar, false, std::nullopt, {}, {}, {}}
{
    setFocusPolicy(Qt::NoFocus);
    // The box plus its margins on both sides: 21 + 2 × 1 = 23 wide and 15 + 2 × 2 = 19 high.
    setFixedSize(kGlyphSize.width() + 2 * kGlyphMarginXPx, kGlyphSize.height() + 2 * kGlyphMarginYPx);
}

void InstrumentButton::setButton(const InstrumentSwitchButton &button, const QColor &glyphColor, const QColor &pressColor)
{
    // Must run before m_button is overwritten, as it compares with the old texts. An empty tooltip
    // leaves m_tooltip null.
    if (button.tooltip != m_button.tooltip || button.keysLabel != m_button.keysLabel || !m_tooltip) {
        delete m_tooltip;
        m_tooltip = button.tooltip.isEmpty() ? nullptr : ShortcutTooltip::attach(this, button.tooltip, button.keysLabel);
    }
    // The current instrument's button is inert: no press feedback, no click.
    setAttribute(Qt::WA_TransparentForMouseEvents, !button.choice);
    setAccessibleName(button.accessibleName);
    if (button == m_button && glyphColor == m_glyphColor && pressColor == m_pressColor)
        return;
    m_button = button;
    m_glyphColor = glyphColor;
    m_pressColor = pressColor;
    update();
}

void InstrumentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The wash is filled before the translation, so it covers the margins as well as the glyph
    // box.
    if (isDown()) {
        QColor press = m_pressColor;
        press.setAlphaF(kPressOpacity);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kPressRadiusPx, kPressRadiusPx);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(shape, press);
    }
    painter.translate(kGlyphMarginXPx, kGlyphMarginYPx);
    paintDiagram(painter, InstrumentGlyphPainter(m_button.glyph, m_glyphColor).primitives(QSizeF(kGlyphSize)));
}

InstrumentToggle::InstrumentToggle(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kButtonGapPx);
}

void InstrumentToggle::setButtons(const std::vector<InstrumentSwitchButton> &buttons, const QColor &accent, const QColor &plain)
{
    // Buttons are reused in place: the one clicked may be the one being told what it shows now.
    while (m_buttons.size() > buttons.size()) {
        // Hidden at once so it leaves the row now, but deleted later because its own click may
        // still be running.
        InstrumentButton *surplus = m_buttons.back();
        m_buttons.pop_back();
        surplus->hide();
        surplus->deleteLater();
    }
    while (m_buttons.size() < buttons.size()) {
        auto *button = new InstrumentButton(this);
        layout()->addWidget(button);
        // The choice is read at click time, not captured, because a reused button may stand for
        // another instrument by then.
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            if (button->switchButton().choice)
                emit instrumentChosen(*button->switchButton().choice);
        });
        m_buttons.push_back(button);
    }
    for (std::size_t i = 0; i < buttons.size(); ++i)
        m_buttons[i]->setButton(buttons[i], buttons[i].accent ? accent : plain, plain);
}
