#pragma once

#include "screen_models/chords/instrument_switch.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>
#include <vector>

class ShortcutTooltip;

// A button of the instrument switch: the instrument's glyph in a 21 x 15 box with 1 of margin
// left and right and 2 above and below.
class InstrumentButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit InstrumentButton(QWidget *parent = nullptr);

    const InstrumentSwitchButton &switchButton() const { return m_button; }
    QColor glyphColor() const { return m_glyphColor; }
    void setButton(const InstrumentSwitchButton &button, const QColor &glyphColor, const QColor &pressColor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    InstrumentSwitchButton m_button;
    QColor m_glyphColor;
    QColor m_pressColor;
    ShortcutTooltip *m_tooltip = nullptr;
};

// The chord help header's instrument switch; a click asks for an instrument.
class InstrumentToggle final : public QWidget {
    Q_OBJECT
public:
    explicit InstrumentToggle(QWidget *parent = nullptr);

    // accent for the current instrument's glyph, plain for the others and the press feedback.
    void setButtons(const std::vector<InstrumentSwitchButton> &buttons, const QColor &accent, const QColor &plain);
    const std::vector<InstrumentButton *> &buttons() const { return m_buttons; }

signals:
    void instrumentChosen(ChordDiagramInstrument instrument);

private:
    std::vector<InstrumentButton *> m_buttons;
};
