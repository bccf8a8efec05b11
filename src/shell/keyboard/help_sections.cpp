/*
 * Groups shortcut entries into titled help sections and joins a screen's sections with the
 * universal ones. Titles are compared as exact text, and both grouping and joining keep the order
 * in which entries arrive.
 */
#include "shell/keyboard/help_sections.h"

#include <algorithm>

namespace {

// A section with a known title gives its rows to the existing one, after those already there: a
// screen's own "Playback" rows come before the universal ones under a single heading.
void appendSections(std::vector<HelpSection> &into, const std::vector<HelpSection> &sections)
{
    for (const HelpSection &section : sections) {
        auto existing = std::find_if(into.begin(), into.end(),
                                     [&](const HelpSection &candidate) { return candidate.title == section.title; });
        if (existing == into.end())
            into.push_back(section);
        else
            existing->entries.insert(existing->entries.end(), section.entries.begin(), section.entries.end());
    }
}

} // namespace

std::vector<HelpSection> helpSectionsOf(const std::vector<ShortcutEntry> &entries, const QString &defaultTitle)
{
    std::vector<HelpSection> sections;
    for (const ShortcutEntry &entry : entries) {
        if (!entry.isListedInHelp())
            continue;
        // With the default title "Everywhere", entries grouped Playback, none, Playback give two
        // sections: Playback with two rows, then Everywhere with one.
        const QString title = entry.group.value_or(defaultTitle);
        auto section = std::find_if(sections.begin(), sections.end(),
                                    [&](const HelpSection &candidate) { return candidate.title == title; });
        if (section == sections.end()) {
            sections.push_back(HelpSection{title, {}});
            // push_back may move the vector's storage, so the iterator is taken anew.
            section = std::prev(sections.end());
        }
        section->entries.push_back(entry);
    }
    return sections;
}

std::vector<HelpSection> mergeHelpSections(const std::vector<ShortcutEntry> &screenEntries,
                                           const std::optional<std::vector<ShortcutEntry>> &universalEntries,
                                           const std::optional<QString> &screenName)
{
    std::vector<HelpSection> merged = helpSectionsOf(screenEntries, QStringLiteral("This screen"));
    if (!universalEntries)
        return merged;
    // Rows are dropped before grouping, so a section whose rows are all hidden leaves no empty
    // heading. Without a screen name nothing is hidden.
    std::vector<ShortcutEntry> universal;
    for (const ShortcutEntry &entry : *universalEntries) {
        const bool hiddenHere = screenName && entry.hiddenOnScreens && entry.hiddenOnScreens->contains(*screenName);
        if (!hiddenHere)
            universal.push_back(entry);
    }
    appendSections(merged, helpSectionsOf(universal, QStringLiteral("Everywhere")));
    return merged;
}
