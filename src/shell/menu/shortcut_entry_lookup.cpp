/*
 * Copies a screen's commands into a hash by id, so the caller's vector need not outlive the
 * lookup, and builds an entry only when it is asked for.
 */
#include "shell/menu/shortcut_entry_lookup.h"

#include "common/errors.h"

ShortcutEntryLookup::ShortcutEntryLookup(const std::vector<Command> &commands, QWidget *context) : m_context(context)
{
    for (const Command &command : commands)
        m_commands.insert(command.id, command);
}

ShortcutEntry ShortcutEntryLookup::operator()(const QString &id) const
{
    const auto found = m_commands.constFind(id);
    if (found == m_commands.constEnd())
        throw StateError(QStringLiteral("missing command: ") + id);
    return found->toShortcutEntry(m_context);
}
