#pragma once

#include "screen_models/chords/chord_diagram_instrument.h"

#include <QAbstractButton>
#include <QPointer>
#include <functional>

class ShortcutTooltip;

// One chord help instrument of the settings dialog: its glyph in a bordered box, filled and in the
// primary colour while enabled. A click runs the tap callback; the button never toggles itself
// and never takes the keyboard focus. Assistive technology sees a toggle button, checked while
// the instrument is enabled.
class InstrumentEnabledToggle final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr QSize kGlyphSize{30, 21};
    static constexpr int kPaddingPx = 2;
    static constexpr qreal kCornerRadiusPx = 6;
    static constexpr qreal kPressRadiusPx = 8;
    static constexpr qreal kEnabledFillOpacity = 0.14;

    struct Texts {
        QString semanticLabel;
        QString tooltip;
        QString keysLabel;
    };

    InstrumentEnabledToggle(ChordDiagramInstrument instrument, std::function<void()> onTap, QWidget *parent = nullptr);

    ChordDiagramInstrument instrument() const { return m_instrument; }
    bool isInstrumentEnabled() const { return isChecked(); }
    void setState(bool enabled, const Texts &texts);
    QString tooltipText() const { return m_texts.tooltip; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {}

private:
    ChordDiagramInstrument m_instrument;
    Texts m_texts;
    QPointer<ShortcutTooltip> m_tooltip;
};
