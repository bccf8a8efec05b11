#pragma once

#include "shell/keyboard/shortcut_entry.h"

#include <QString>
#include <optional>
#include <vector>

// One section of the keyboard help.
struct HelpSection {
    QString title;
    std::vector<ShortcutEntry> entries;
};

// The sections of one entry list: its listed entries grouped by `group`, the group-less
// ones under the default title, sections in the order their titles first occur.
std::vector<HelpSection> helpSectionsOf(const std::vector<ShortcutEntry> &entries, const QString &defaultTitle);

// The screen's sections ("This screen" by default), then the universal ones ("Everywhere"
// by default) appended to a section of the same title or added at the end. Universal rows
// hidden on the named screen are left out.
std::vector<HelpSection> mergeHelpSections(const std::vector<ShortcutEntry> &screenEntries,
                                           const std::optional<std::vector<ShortcutEntry>> &universalEntries,
                                           const std::optional<QString> &screenName);
