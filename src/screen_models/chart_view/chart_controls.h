#pragma once

#include "screen_models/chart_view/chart_view_commands.h"

#include <QString>
#include <optional>
#include <vector>

class ChartViewModel;
class SetlistPlaythrough;

// Where the page stands in the set or library list it steps through.
struct ChartSequenceFacts {
    QString positionLabel;
    bool hasPrevious = false;
    bool hasNext = false;
    std::optional<QString> upcomingBreak;
    bool stepButtons = true;
    bool operator==(const ChartSequenceFacts &) const = default;
};

// The page's place in its set or library list; none outside both.
std::optional<ChartSequenceFacts> chartSequenceFacts(const SetlistPlaythrough &playthrough);

// One pill of the control row; a pill with an action opens what edits it.
struct ChartControlPill {
    QString name; // object name
    QString label;
    std::optional<ChartAction> action;
    QString tooltip;
    QString keys;
    QString warning;
    bool operator==(const ChartControlPill &) const = default;
};

struct ChartControlSteppers {
    QString transposeText;
    QString capoText;
    std::optional<QString> keyWarning;
    bool operator==(const ChartControlSteppers &) const = default;
};

// The control row under the top bar, as the page shows it now.
struct ChartControls {
    std::vector<ChartControlPill> pills;
    std::optional<ChartSequenceFacts> sequence;
    std::optional<ChartControlSteppers> steppers;
    std::optional<bool> saveDirty; // the save button, lit when there is something to save; none in a set
    bool operator==(const ChartControls &) const = default;
};

// The pills: key and tempo always (each warning when the song has none: the key only for a chart with
// chords), capo when not 0, the duration when known, then the tags. The set or list position with
// its step buttons from 480 px (below, the buttons sit in the pinned controls). From 480 px on a
// text chart the transpose and capo steppers, with the missing key's warning for a chart with chords.
// Outside a set the save button.
// The pills name their actions' keys.
ChartControls chartControls(const ChartViewModel &model, const ChartPageFacts &facts, std::optional<qint64> tempo,
                            std::optional<ChartSequenceFacts> sequence, int windowWidth, const ChartActionKeys &keys);
