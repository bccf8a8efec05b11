#pragma once

#include "shell/widgets/icon_button.h"

#include <QColor>
#include <functional>
#include <optional>

class MetronomeHost;
class ShortcutTooltip;

// The metronome's toolbar button: a timer, filled in the running colour while the metronome is on,
// outlined otherwise (in the stopped colour when one is given); enabled only with a tempo; the
// tooltip "Stop metronome" or "Start metronome" with the key M.
class MetronomeToggleButton final : public IconButton {
    Q_OBJECT
public:
    struct Look {
        QColor running;
        std::optional<QColor> stopped; // none: the text colour
        IconButtonStyle style = kTopNavIconButtonStyle;
    };

    MetronomeToggleButton(Look look, QWidget *parent = nullptr);

    // The metronome is on; the song has a tempo.
    void setState(bool on, bool hasTempo);
    bool isOn() const { return m_on; }
    QString tooltipMessage() const;

private:
    Look m_look;
    bool m_on = false;
    std::function<void(const QColor &color, bool filled)> m_showGlyph;
    ShortcutTooltip *m_tooltip = nullptr;
};

// The toggle over a page's metronome host; a click toggles the metronome.
MetronomeToggleButton *buildMetronomeToggle(MetronomeHost &host, MetronomeToggleButton::Look look, QWidget *parent = nullptr);
