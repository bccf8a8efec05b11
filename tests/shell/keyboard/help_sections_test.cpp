/*
 * Checks how the help merges a screen's shortcuts with the universal ones into titled sections.
 * Small helpers build the screen rows and reduce the result to titles and key labels, so that the
 * tests compare plain string lists in which order counts. The counts and labels expected of the
 * universal rows come from the real registry, so a change to its entries has to be matched here.
 */
#include "shell/keyboard/app_shortcut_registry.h"
#include "shell/keyboard/help_sections.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// The label serves as the description too, so keysOf is enough to tell the rows apart. Without a
// group the row belongs under "This screen".
ShortcutEntry row(QString keys, std::optional<QString> group = std::nullopt)
{
    ShortcutEntry e;
    e.keysLabel = keys;
    e.description = keys;
    e.group = std::move(group);
    return e;
}

QStringList titles(const std::vector<HelpSection> &sections)
{
    QStringList out;
    for (const HelpSection &section : sections)
        out << section.title;
    return out;
}

QStringList keysOf(const HelpSection &section)
{
    QStringList out;
    for (const ShortcutEntry &entry : section.entries)
        out << entry.keysLabel;
    return out;
}

// Refers to the function itself, not to its result, so universal() makes a fresh call at each use.
const auto &universal = AppShortcutRegistry::universal;

TEST(HelpSections, universalHelpHasEverywhereAndPlayback)
{
    // With no screen name nothing is hidden, so these 9 rows under "Everywhere" include the search
    // row.
    const auto sections = mergeHelpSections({}, universal(), std::nullopt);
    ASSERT_EQ(titles(sections), QStringList({"Everywhere", "Playback"}));
    EXPECT_EQ(sections[0].entries.size(), 9u);
    EXPECT_EQ(sections[1].entries.size(), 5u);
}

TEST(HelpSections, screenRowsComeFirstAndSearchIsHiddenOnTheEditorAndChart)
{
    const std::vector<ShortcutEntry> screen = {row("E"), row("Space")};
    const auto songs = mergeHelpSections(screen, universal(), QStringLiteral("Songs"));
    ASSERT_EQ(titles(songs), QStringList({"This screen", "Everywhere", "Playback"}));
    EXPECT_EQ(keysOf(songs[0]), QStringList({"E", "Space"}));
    EXPECT_TRUE(keysOf(songs[1]).contains("Ctrl+F or /"));
    for (const QString name : {"Edit Song", "Chart View"}) {
        const auto sections = mergeHelpSections(screen, universal(), name);
        // The screen's own section is at index 0, so index 1 is "Everywhere": 9 rows less the
        // search row make 8.
        EXPECT_EQ(sections[1].entries.size(), 8u) << name.toStdString();
        EXPECT_FALSE(keysOf(sections[1]).contains("Ctrl+F or /")) << name.toStdString();
    }
}

TEST(HelpSections, screenPlaybackGroupIsFollowedByTheUniversalPlaybackRows)
{
    // The screen uses the title "Playback" itself, so the universal rows of that name must join
    // its section and not open a second one. Sections follow the first appearance of their group,
    // which puts "Playback" ahead of "This screen".
    const std::vector<ShortcutEntry> screen = {row("Space", QStringLiteral("Playback")), row("E"),
                                               row("+", QStringLiteral("Display"))};
    const auto sections = mergeHelpSections(screen, universal(), QStringLiteral("Chart View"));
    ASSERT_EQ(titles(sections), QStringList({"Playback", "This screen", "Display", "Everywhere"}));
    // The screen's Space comes first, then the 5 universal playback rows in their own order.
    EXPECT_EQ(keysOf(sections[0]),
              QStringList({"Space", "Ctrl+Space", "Ctrl+Shift+Space", "Ctrl+Left / Ctrl+Right", "V", "Shift+V"}));
}

TEST(HelpSections, hiddenAndDisabledRowsAreLeftOutAndEmptySectionsVanish)
{
    ShortcutEntry hidden = row("H");
    hidden.hiddenInHelp = true;
    ShortcutEntry disabled = row("D");
    disabled.enabledWhen = [] { return false; };
    ShortcutEntry enabled = row("N");
    enabled.enabledWhen = [] { return true; };
    // No universal rows are passed, so once both screen rows are dropped no section may be left,
    // not even an empty "This screen".
    EXPECT_TRUE(mergeHelpSections({hidden, disabled}, std::nullopt, QStringLiteral("Performance")).empty());
    const auto sections = mergeHelpSections({hidden, disabled, enabled}, std::nullopt, QStringLiteral("Performance"));
    ASSERT_EQ(titles(sections), QStringList({"This screen"}));
    EXPECT_EQ(keysOf(sections[0]), QStringList({"N"}));
}

} // namespace
