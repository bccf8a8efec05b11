#pragma once

#include "shell/keyboard/key_combination.h"
#include "shell/keyboard/shortcut_entry.h"
#include "shell/menu/global_menu_item.h"
#include "shell/menu/menu_section.h"
#include "shell/widgets/lucide_glyph.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

// One thing a screen can do, declared once: it yields the screen's key binding and help row
// (toShortcutEntry) and its menu row (toGlobalMenuItem). Its keys text is made from its keys.
struct Command {
    QString id; // dotted, unique within a screen's list ("song.new")
    QString label;
    std::function<void(QWidget *context)> run;
    std::optional<LucideGlyph> icon;
    std::vector<KeyCombination> activators;
    // The keys its text names, where that is not all its activators: one of several keys bound ("+" of
    // "=" and "+"), or keys a control of the screen handles itself (the list's Delete), which the
    // command never binds, neither on the screen nor in the open menu. None: its activators.
    std::vector<KeyCombination> shownKeys;
    bool showInMenu = false;
    std::optional<QString> helpLabel; // none = label
    std::function<bool()> enabledWhen; // none = always enabled
    std::optional<MenuSection> section;
    bool keysInLabel = false;
    std::optional<QString> helpGroup; // none = the screen's own help section

    bool isEnabled() const { return !enabledWhen || enabledWhen(); }
    // The text of its shown keys ("Shift+F10 or Menu"), one key from the next by the separator; empty
    // without keys.
    QString keysLabel(const QString &separator = QStringLiteral(" or ")) const;
    // Runs the command only while it is enabled.
    void maybeInvoke(QWidget *context) const;
    // Its keys raise a callback intent that runs maybeInvoke, so a disabled command's keys are
    // consumed to no effect; its help row is hidden while it is disabled. Throws StateError
    // for a command without keys.
    ShortcutEntry toShortcutEntry(QWidget *context) const;
    // Its menu row, whether or not it is shown in the menu or enabled: the caller decides.
    GlobalMenuItem toGlobalMenuItem(QWidget *context) const;
};

// The menu rows of a command list, in list order: the commands shown in the menu and enabled.
std::vector<GlobalMenuItem> toMenuItems(const std::vector<Command> &commands, QWidget *context);

// The command of that id in the list; throws StateError "missing command: <id>" for an id not in it.
const Command &commandById(const std::vector<Command> &commands, const QString &id);
// Its keys text, for a button or a hint that names the command's keys.
QString commandKeysLabel(const std::vector<Command> &commands, const QString &id);
// The first command of the list whose activators hold the combination, or none.
const Command *commandForKey(const std::vector<Command> &commands, const KeyCombination &combination);
