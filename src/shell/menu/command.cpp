#include "shell/menu/command.h"

#include "common/errors.h"

void Command::maybeInvoke(QWidget *context) const
{
    if (isEnabled() && run)
        run(context);
}

ShortcutEntry Command::toShortcutEntry(QWidget *context) const
{
    if (!keysLabel)
        throw StateError(QStringLiteral("command without keys label: ") + id);
    ShortcutEntry entry;
    entry.activators = activators;
    entry.keysLabel = *keysLabel;
    entry.description = helpLabel.value_or(label);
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
    item.keysLabel = keysLabel;
    item.keysInLabel = keysInLabel;
    item.section = section;
    item.onInvoke = [command = *this, context] { command.maybeInvoke(context); };
    return item;
}

std::vector<GlobalMenuItem> toMenuItems(const std::vector<Command> &commands, QWidget *context)
{
    std::vector<GlobalMenuItem> items;
    for (const Command &command : commands) {
        if (command.showInMenu && command.isEnabled())
            items.push_back(command.toGlobalMenuItem(context));
    }
    return items;
}
