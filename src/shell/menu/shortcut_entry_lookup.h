#pragma once

#include "shell/keyboard/shortcut_entry.h"
#include "shell/menu/command.h"

#include <QHash>
#include <QString>
#include <vector>

class QWidget;

// A screen's commands by id (a later command replaces an earlier one of the same id), giving
// their shortcut entries in whatever order the screen's help wants.
class ShortcutEntryLookup {
public:
    ShortcutEntryLookup(const std::vector<Command> &commands, QWidget *context);

    // The command's entry; throws StateError "missing command: <id>" for an id not in the list.
    ShortcutEntry operator()(const QString &id) const;

private:
    QHash<QString, Command> m_commands;
    QWidget *m_context;
};
