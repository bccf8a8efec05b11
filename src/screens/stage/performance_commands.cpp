/*
 * Binds the stage's keys to the screen's actions and derives the help from the same list.
 * buildCommands() makes the list for the current chart kind, buildShortcutEntries() stores it in
 * m_commands and looks its commands up by id to write the help rows, and handleKey() finds the
 * command for a press in the stored list. The ids hold the two halves together: one changed in the
 * list has to change in the help rows as well.
 */
#include "screens/stage/performance_screen.h"

#include "screen_models/autoscroll/chart_autoscroller.h"
#include "screen_models/metronome/metronome_host.h"
#include "shell/keyboard/keys_label.h"

// The stage's keys, one command each, and the help rows they give. The stage looks at Ctrl alone:
// Shift, Alt and Meta play no part, except for Home and End, which scroll only without Ctrl, Alt or
// Meta. The first command of the list that holds a key takes it.

namespace {

using K = KeyCombination;

// Rules out half of a key's modifier combinations, or none with any.
enum class CtrlRule { any, held, notHeld };

// The key with every Shift, Alt and Meta, and with Ctrl as the rule says.
std::vector<KeyCombination> stageKeys(std::initializer_list<int> keys, CtrlRule rule = CtrlRule::any)
{
    std::vector<KeyCombination> combinations;
    for (int key : keys) {
        // Four bits for four modifiers give 16 combinations a key, and held or notHeld leaves 8 of
        // them. The three page-turn keys thus give 3 x 16 = 48 combinations, while = and + without
        // Ctrl give 2 x 8 = 16.
        for (int flags = 0; flags < 16; ++flags) {
            const KeyCombination combination{key, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0};
            if ((rule == CtrlRule::held && !combination.control) || (rule == CtrlRule::notHeld && combination.control))
                continue;
            combinations.push_back(combination);
        }
    }
    return combinations;
}

// One help row: the keys of its commands, one after another, and what they do.
struct StageHelpRow {
    // Empty for the gesture row, which has no command behind it.
    std::vector<const char *> commandIds;
    QString description; // none: the one command's label
    // Stands between the keys of one command; the keys of two commands in a row are joined with "
    // / " whatever this says.
    QString separator = QStringLiteral(" / ");
};

} // namespace

std::vector<Command> PerformanceScreen::buildCommands()
{
    // Read once for the whole list: the zoom and text size labels stay those of this chart kind
    // until the list is built again.
    const bool pdf = m_pdf->isPdfMode();
    const auto command = [](const char *id, const char *label, std::vector<KeyCombination> keys, std::function<void()> run) {
        return Command{.id = QString::fromLatin1(id),
                       .label = QString::fromUtf8(label),
                       .run = [run = std::move(run)](QWidget *) { run(); },
                       .activators = std::move(keys)};
    };
    std::vector<Command> commands;
    // The Ctrl forms of Down and Up have to precede the page turns, which take Down and Up with
    // any modifier. Further down the list, Ctrl+Down would turn the page and the highlight would
    // never move.
    commands.push_back(command("stage.sidebarDown", "Move setlist highlight down", stageKeys({Qt::Key_Down}, CtrlRule::held),
                               [this] { navigateSidebarHighlight(+1); }));
    commands.push_back(command("stage.sidebarUp", "Move setlist highlight up", stageKeys({Qt::Key_Up}, CtrlRule::held),
                               [this] { navigateSidebarHighlight(-1); }));
    // m_keyHeld is read when the command runs, not when the list is built. handleKey() sets it
    // just before, so a held key goes on turning pages within the chart but does not run on into
    // the next song.
    commands.push_back(command("stage.turnAdvance", "Turn the page; at the end, next song in the set",
                               stageKeys({Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Down}),
                               [this] { pageTurn(PageTurnDirection::advance, m_keyHeld); }));
    commands.push_back(command("stage.turnBack", "Turn back; at the top, previous song in the set",
                               stageKeys({Qt::Key_PageUp, Qt::Key_Left, Qt::Key_Up}),
                               [this] { pageTurn(PageTurnDirection::back, m_keyHeld); }));
    // Home and End follow the chart scroll keys: nothing while the chart has no scroll position.
    for (const auto &[id, label, key] : {std::tuple{"stage.scrollHome", "Jump to top", Qt::Key_Home},
                                         std::tuple{"stage.scrollEnd", "Jump to bottom", Qt::Key_End}}) {
        // The scroll gets the bare key even for the Shift form, so Shift+Home does the same as
        // Home.
        Command scroll = command(id, label, {K::plain(key), K::shifted(key)},
                                 [this, key] { m_chrome->scrollByKey(KeyPress::fromQt(key, Qt::NoModifier)); });
        scroll.enabledWhen = [this] { return m_chrome->canScrollByKey(); };
        commands.push_back(std::move(scroll));
    }
    Command jump = command("stage.jumpToHighlight", "Jump to highlighted song (sidebar open)", stageKeys({Qt::Key_Return, Qt::Key_Enter}),
                           [this] { jumpToHighlight(); });
    jump.enabledWhen = [this] { return m_sidebarShown; };
    commands.push_back(std::move(jump));
    commands.push_back(command("stage.close", "Exit Performance Mode", stageKeys({Qt::Key_Escape, Qt::Key_F5}), [this] { closePage(); }));
    commands.push_back(command("stage.help", "This help", stageKeys({Qt::Key_F1}), [this] { showHelp(); }));
    Command enlarge = command("stage.enlarge", pdf ? "Zoom in" : "Bigger text", stageKeys({Qt::Key_Equal, Qt::Key_Plus}, CtrlRule::notHeld),
                              [this] { enlargeChart(+1); });
    // The help names + alone, though = works too and needs no Shift on many keyboards.
    enlarge.shownKeys = {K::plain(Qt::Key_Plus)};
    commands.push_back(std::move(enlarge));
    commands.push_back(command("stage.shrink", pdf ? "Zoom out" : "Smaller text", stageKeys({Qt::Key_Minus}, CtrlRule::notHeld),
                               [this] { enlargeChart(-1); }));
    commands.push_back(command("stage.resetFit", pdf ? "Fit to width" : "Auto-fit text", stageKeys({Qt::Key_0}, CtrlRule::notHeld),
                               [this] { resetToAutoFit(); }));
    commands.push_back(command("stage.toggleSidebar", "Show/Hide setlist", stageKeys({Qt::Key_S}, CtrlRule::notHeld), [this] { toggleSidebar(); }));
    commands.push_back(command("stage.toggleChords", "Show/Hide chords", stageKeys({Qt::Key_H}), [this] { toggleChords(); }));
    commands.push_back(command("stage.toggleComments", "Show/Hide comments", stageKeys({Qt::Key_C}), [this] { toggleComments(); }));
    commands.push_back(command("stage.toggleMetronome", "Metronome (starts with the count-in from Settings)", stageKeys({Qt::Key_M}),
                               [this] { metronome().toggleMetronome(); }));
    commands.push_back(command("stage.toggleAutoscroll", "Play/pause autoscroll", stageKeys({Qt::Key_A}), [this] { autoscroller().toggle(); }));
    Command slower = command("stage.slower", "Autoscroll slower", stageKeys({Qt::Key_Comma, Qt::Key_BracketLeft}),
                             [this] { autoscroller().nudge(ChartAutoscroller::kSlowerFactor); });
    // Shown in the help in place of the comma and the bracket that run the command, to pair with
    // the > of the faster step.
    slower.shownKeys = {K::plain(Qt::Key_Less)};
    commands.push_back(std::move(slower));
    Command faster = command("stage.faster", "Autoscroll faster", stageKeys({Qt::Key_Period, Qt::Key_BracketRight}),
                             [this] { autoscroller().nudge(ChartAutoscroller::kFasterFactor); });
    faster.shownKeys = {K::plain(Qt::Key_Greater)};
    commands.push_back(std::move(faster));
    // Taken with no effect: Space, and Ctrl with +, -, 0 or S (no zoom of the whole window on stage).
    std::vector<KeyCombination> taken = stageKeys({Qt::Key_Equal, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_0, Qt::Key_S}, CtrlRule::held);
    for (const KeyCombination &space : stageKeys({Qt::Key_Space}))
        taken.push_back(space);
    // The commands above leave out Ctrl for these five keys, so their Ctrl forms are still free
    // here: 5 x 8 = 40 combinations, and 16 more for Space. With no action set, the entry serves
    // only to make handleKey() report the press as handled.
    commands.push_back(Command{.id = QStringLiteral("stage.takenKeys"), .activators = std::move(taken)});
    return commands;
}

bool PerformanceScreen::handleKey(const KeyPress &press)
{
    const Command *command = commandForKey(m_commands, press.combination);
    // A command that does not apply now lets its key pass on (Enter while the sidebar is hidden).
    if (command == nullptr || !command->isEnabled())
        return false;
    // Has to be set before the command runs, since the page turns read it from the member.
    m_keyHeld = press.isRepeat;
    // A copy: the command may move to another song, whose chart kind builds the commands again.
    const Command chosen = *command;
    chosen.maybeInvoke(this);
    // The press counts as handled even when the action finds nothing to do, as with Enter while
    // the highlight is on the current song.
    return true;
}

// Asking for the help rows also replaces m_commands, so the keys in force and the rows describing
// them always come from one build. Pointers and references into the former list are invalid
// afterwards.
std::vector<ShortcutEntry> PerformanceScreen::buildShortcutEntries()
{
    m_commands = buildCommands();
    const bool pdf = m_pdf->isPdfMode();
    // The help follows this order, which is free to differ from the list's, where order decides
    // who gets a key. A row for two commands brings its own description; without one it would show
    // the label of its last command only.
    const std::vector<StageHelpRow> rows{
        {{"stage.turnAdvance"}, {}},
        {{"stage.turnBack"}, {}},
        {{"stage.scrollHome", "stage.scrollEnd"}, QStringLiteral("Jump to top / bottom")},
        {{}, {}},
        {{"stage.toggleAutoscroll"}, {}},
        {{"stage.slower", "stage.faster"}, QStringLiteral("Autoscroll slower/faster")},
        {{"stage.enlarge", "stage.shrink"}, pdf ? QStringLiteral("Zoom in/out (also pinch)") : QStringLiteral("Bigger/smaller text")},
        {{"stage.resetFit"}, {}},
        {{"stage.toggleChords"}, {}},
        {{"stage.toggleComments"}, {}},
        {{"stage.toggleSidebar"}, {}},
        {{"stage.sidebarUp", "stage.sidebarDown"}, QStringLiteral("Move setlist highlight (opens the sidebar first)")},
        {{"stage.jumpToHighlight"}, {}},
        {{"stage.toggleMetronome"}, {}},
        {{"stage.help"}, {}},
        {{"stage.close"}, {}, QStringLiteral(" or ")},
    };
    std::vector<ShortcutEntry> entries;
    for (const StageHelpRow &row : rows) {
        ShortcutEntry entry;
        if (row.commandIds.empty()) {
            entry.keysLabel = QStringLiteral("Tap edges / center");
            entry.description = QStringLiteral("Edges turn pages; center toggles clean stage");
            entry.isGesture = true;
            entries.push_back(std::move(entry));
            continue;
        }
        QStringList keys;
        for (const char *id : row.commandIds) {
            // The row's keys come from the command itself, so a changed binding shows in the help
            // without an edit here.
            const Command &command = commandById(m_commands, QString::fromLatin1(id));
            keys << command.keysLabel(row.separator);
            entry.description = command.label;
        }
        entry.keysLabel = keys.join(QStringLiteral(" / "));
        if (!row.description.isEmpty())
            entry.description = row.description;
        entries.push_back(std::move(entry));
    }
    return entries;
}
