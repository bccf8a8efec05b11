#pragma once

#include "screen_models/chart_view/chart_controls.h"
#include "screen_models/chart_view/chart_view_commands.h"
#include "screens/chart_view/chart_control_row.h"

#include <QColor>
#include <functional>

class MetronomeHost;
class QWidget;

// The chart page's control row under its top bar: the pills, the set or list position with its
// step buttons, the transpose and capo steppers, the save button and the metronome toggle; and the
// step buttons alone as the menu's pinned controls where the row has no room for them. Each control
// runs its action on the page.
class ChartViewControls final {
public:
    struct Hooks {
        // Runs an action on the page; the pinned controls may outlive it, so it checks.
        std::function<void(ChartAction)> run;
        std::function<MetronomeHost &()> metronome;
        std::function<QColor()> toggleColour;
    };
    ChartViewControls(QWidget &page, Hooks hooks);

    ChartControlRow *row() const { return m_row; }
    // The controls' tooltips name the keys of their actions.
    void show(const ChartControls &controls, const ChartActionKeys &keys);
    // The step buttons on their own row, for a sequence whose buttons left the control row.
    QWidget *pinned(const ChartSequenceFacts &sequence, const ChartActionKeys &keys, QWidget *parent) const;

private:
    ChartControlRow::Sequence sequenceControls(const ChartSequenceFacts &facts) const;

    Hooks m_hooks;
    ChartControlRow *m_row;
};
