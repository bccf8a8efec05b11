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
// (toShortcutEntry) and its menu row (toGlobalMenuItem).
struct Command {
    QString id; // dotted, unique within a screen's list ("song.new")
    QString label;
    std::function<void(QWidget *context)> run;
    std::optional<LucideGlyph> icon;
    std::vector<KeyCombination> activators;
    std::optional<QString> keysLabel; // required by toShortcutEntry
    bool showInMenu = false;
    std::optional<QString> helpLabel; // none = label
    std::function<bool()> enabledWhen; // none = always enabled
    std::optional<MenuSection> section;
    bool keysInLabel = false;
    std::optional<QString> helpGroup; // none = the screen's own help section

    bool isEnabled() const { return !enabledWhen || enabledWhen(); }
    // Runs the command only while it is enabled.
    void maybeInvoke(QWidget *context) const;
    // Its keys raise a callback intent that runs maybeInvoke, so a disabled command's keys are
    // consumed to no effect; its help row is hidden while it is disabled. Throws StateError
    // without keysLabel.
    ShortcutEntry toShortcutEntry(QWidget *context) const;
    // Its menu row, whether or not it is shown in the menu or enabled: the caller decides.
    GlobalMenuItem toGlobalMenuItem(QWidget *context) const;
};

// The menu rows of a command list, in list order: the commands shown in the menu and enabled.
std::vector<GlobalMenuItem> toMenuItems(const std::vector<Command> &commands, QWidget *context);
