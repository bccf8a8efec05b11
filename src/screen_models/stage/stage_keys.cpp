/*
 * Translates key presses on stage into actions and supplies the text of the help list. The lookup
 * walks a fixed table from the top and takes the first row whose Ctrl rule and key both match. The
 * help text is written out separately and not derived from the table, so a changed key has to be
 * changed in both places.
 */
#include "screen_models/stage/stage_keys.h"

#include <Qt>

namespace {

// How a row treats Ctrl: with any it matches either way, so Ctrl+H toggles the chords just as H
// does.
enum class CtrlRule { any, held, notHeld };

struct StageKeyRow {
    int keys[3]; // unused places are 0
    CtrlRule ctrl;
    StageKeyAction action;
};

using StageKey = StageKeyAction;

// Order matters where rows share a key: Ctrl+Down must meet its sidebar row before the page-turn
// row, which accepts Down with or without Ctrl. Plain Down fails the first row's rule and goes on
// to turn the page. The paired held and notHeld rows exclude each other, so their order is free.
const StageKeyRow kStageKeyTable[] = {
    {{Qt::Key_Down}, CtrlRule::held, StageKey::sidebarDown},
    {{Qt::Key_Up}, CtrlRule::held, StageKey::sidebarUp},
    {{Qt::Key_PageDown, Qt::Key_Down, Qt::Key_Right}, CtrlRule::any, StageKey::turnAdvance},
    {{Qt::Key_PageUp, Qt::Key_Up, Qt::Key_Left}, CtrlRule::any, StageKey::turnBack},
    {{Qt::Key_Home}, CtrlRule::any, StageKey::scrollHome},
    {{Qt::Key_End}, CtrlRule::any, StageKey::scrollEnd},
    {{Qt::Key_Return, Qt::Key_Enter}, CtrlRule::any, StageKey::jumpToHighlight},
    {{Qt::Key_Escape, Qt::Key_F5}, CtrlRule::any, StageKey::close},
    {{Qt::Key_F1}, CtrlRule::any, StageKey::help},
    {{Qt::Key_Equal, Qt::Key_Plus}, CtrlRule::notHeld, StageKey::enlarge},
    {{Qt::Key_Equal, Qt::Key_Plus}, CtrlRule::held, StageKey::nothing},
    {{Qt::Key_Minus}, CtrlRule::notHeld, StageKey::shrink},
    {{Qt::Key_Minus}, CtrlRule::held, StageKey::nothing},
    {{Qt::Key_0}, CtrlRule::notHeld, StageKey::resetFit},
    {{Qt::Key_0}, CtrlRule::held, StageKey::nothing},
    {{Qt::Key_S}, CtrlRule::held, StageKey::nothing},
    {{Qt::Key_S}, CtrlRule::notHeld, StageKey::toggleSidebar},
    {{Qt::Key_H}, CtrlRule::any, StageKey::toggleChords},
    {{Qt::Key_C}, CtrlRule::any, StageKey::toggleComments},
    {{Qt::Key_M}, CtrlRule::any, StageKey::toggleMetronome},
    {{Qt::Key_A}, CtrlRule::any, StageKey::toggleAutoscroll},
    {{Qt::Key_Comma, Qt::Key_BracketLeft}, CtrlRule::any, StageKey::slower},
    {{Qt::Key_Period, Qt::Key_BracketRight}, CtrlRule::any, StageKey::faster},
    {{Qt::Key_Space}, CtrlRule::any, StageKey::nothing},
};

bool ctrlMatches(CtrlRule rule, bool control)
{
    switch (rule) {
    case CtrlRule::any: return true;
    case CtrlRule::held: return control;
    case CtrlRule::notHeld: return !control;
    }
    return false;
}

} // namespace

// An action of nothing and an empty result differ: Space returns nothing and counts as handled,
// while a key without a row, such as B, returns no value.
std::optional<StageKeyAction> stageKeyAction(int qtKey, bool control)
{
    for (const StageKeyRow &row : kStageKeyTable) {
        if (!ctrlMatches(row.ctrl, control))
            continue;
        for (int key : row.keys) {
            // The zero test keeps unused places from matching a key code of 0.
            if (key != 0 && key == qtKey)
                return row.action;
        }
    }
    return std::nullopt;
}

std::vector<StageHelpRow> stageHelpRows(bool pdfChart)
{
    const auto row = [](const char *keys, const char *description, bool gesture = false) {
        return StageHelpRow{QString::fromUtf8(keys), QString::fromUtf8(description), gesture};
    };
    // The chart kind changes only the descriptions for + / - and 0; the number and order of rows
    // stay the same. The keys "<" and ">" are found in the table under their base keys, comma and
    // period. The tap row is marked as a gesture because no key stands behind it.
    return {
        row("PgDn / Right / Down", "Turn the page; at the end, next song in the set"),
        row("PgUp / Left / Up", "Turn back; at the top, previous song in the set"),
        row("Home / End", "Jump to top / bottom"),
        row("Tap edges / center", "Edges turn pages; center toggles clean stage", true),
        row("A", "Play/pause autoscroll"),
        row("< / >", "Autoscroll slower/faster"),
        row("+ / -", pdfChart ? "Zoom in/out (also pinch)" : "Bigger/smaller text"),
        row("0", pdfChart ? "Fit to width" : "Auto-fit text"),
        row("H", "Show/Hide chords"),
        row("C", "Show/Hide comments"),
        row("S", "Show/Hide setlist"),
        row("Ctrl+Up / Ctrl+Down", "Move setlist highlight (opens the sidebar first)"),
        row("Enter", "Jump to highlighted song (sidebar open)"),
        row("M", "Metronome (starts with the count-in from Settings)"),
        row("F1", "This help"),
        row("Esc or F5", "Exit Performance Mode"),
    };
}
