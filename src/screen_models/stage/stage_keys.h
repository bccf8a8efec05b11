#pragma once

#include <QString>
#include <optional>
#include <vector>

// What a key does on stage.
enum class StageKeyAction {
    sidebarDown, sidebarUp,  // move the sidebar highlight (Ctrl+Down / Ctrl+Up)
    turnAdvance, turnBack,   // page turns; a held key repeats them
    scrollHome, scrollEnd,
    jumpToHighlight,         // Enter: only while the sidebar shows
    close, help,
    enlarge, shrink, resetFit,
    toggleSidebar, toggleChords, toggleComments, toggleMetronome, toggleAutoscroll,
    slower, faster,
    nothing,                 // taken, with no effect (Space, and Ctrl with +, -, 0 or S)
};

// The stage's key table, tested in order: the action of a key-down or repeat of `qtKey` (Qt::Key,
// shifted punctuation already as its base key), or none for a key the stage leaves alone. Shift
// plays no part; Ctrl picks between rows where the table says so.
std::optional<StageKeyAction> stageKeyAction(int qtKey, bool control);

// One row of the stage's help: keys label and description, documentation only.
struct StageHelpRow {
    QString keysLabel;
    QString description;
    bool isGesture = false;
    bool operator==(const StageHelpRow &) const = default;
};

// The sixteen help rows; the text size rows read differently for a PDF chart.
std::vector<StageHelpRow> stageHelpRows(bool pdfChart);
