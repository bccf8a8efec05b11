#pragma once

#include "shell/keyboard/shortcut_entry.h"

#include <functional>

// A help row for keys that something else handles: the keys, what they do, and when it is listed.
inline ShortcutEntry helpRow(const QString &keys, const QString &description, std::function<bool()> enabledWhen = {})
{
    ShortcutEntry entry;
    entry.keysLabel = keys;
    entry.description = description;
    entry.enabledWhen = std::move(enabledWhen);
    return entry;
}
