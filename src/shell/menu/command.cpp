/*
 * Turns a command into a shortcut entry, a menu row or a keys text, and searches command lists in
 * order. Entries and rows carry a copy of the command and end in maybeInvoke, so the enabled test
 * runs again at the moment of use. The context pointer is kept as given, so the widget must live
 * as long as an entry or row can still fire.
 */
#include "shell/menu/command.h"

#include "common/errors.h"
#include "shell/keyboard/keys_label.h"

#include <algorithm>

void Command::maybeInvoke(QWidget *context) const
{
    if (isEnabled() && run)
        run(context);
}

QString Command::keysLabel(const QString &separator) const
{
    return shownKeysLabel(activators, shownKeys, separator);
}

ShortcutEntry Command::toShortcutEntry(QWidget *context) const
{
    const QString keys = keysLabel();
    if (keys.isEmpty())
        throw StateError(QStringLiteral("command without keys label: ") + id);
    ShortcutEntry entry;
    entry.activators = activators;
    entry.keysLabel = keys;
    entry.description = helpLabel.value_or(label);
    // The copy lets the callback outlive the list the command came from; capturing this would tie
    // it to that list's storage.
    entry.intent = Intent::callback([command = *this, context] { command.maybeInvoke(context); });
    entry.group = helpGroup;
    entry.enabledWhen = enabledWhen;
    return entry;
}

GlobalMenuItem Command::toGlobalMenuItem(QWidget *context) const
{
    GlobalMenuItem item;
    item.label = label;
    item.icon = icon;
    item.activators = activators;
    // The label stays unset rather than empty, since GlobalMenuItem would otherwise write "Save
    // ()" for a command with keysInLabel and no keys.
    if (const QString keys = keysLabel(); !keys.isEmpty())
        item.keysLabel = keys;
    item.keysInLabel = keysInLabel;
    item.section = section;
    item.onInvoke = [command = *this, context] { command.maybeInvoke(context); };
    return item;
}

std::vector<GlobalMenuItem> toMenuItems(const std::vector<Command> &commands, QWidget *context)
{
    std::vector<GlobalMenuItem> items;
    for (const Command &command : commands) {
        // Enabled is read while the rows are built, so a later change adds or removes a row only
        // at the next build.
        if (command.showInMenu && command.isEnabled())
            items.push_back(command.toGlobalMenuItem(context));
    }
    return items;
}

// The reference points into the list, so it is valid only while the list lives unchanged; do not
// pass a temporary.
const Command &commandById(const std::vector<Command> &commands, const QString &id)
{
    const auto found = std::find_if(commands.begin(), commands.end(), [&id](const Command &command) { return command.id == id; });
    if (found == commands.end())
        throw StateError(QStringLiteral("missing command: ") + id);
    return *found;
}

QString commandKeysLabel(const std::vector<Command> &commands, const QString &id)
{
    return commandById(commands, id).keysLabel();
}

const Command *commandForKey(const std::vector<Command> &commands, const KeyCombination &combination)
{
    // Disabled commands are found too, and the pointer leads into the list; shownKeys play no part
    // in the match.
    for (const Command &command : commands) {
        if (std::find(command.activators.begin(), command.activators.end(), combination) != command.activators.end())
            return &command;
    }
    return nullptr;
}
