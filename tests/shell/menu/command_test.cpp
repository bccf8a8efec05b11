/*
 * Checks how one Command is turned into a ShortcutEntry for key handling and help and into a
 * GlobalMenuItem for the menu, and how lists of commands are searched and filtered. The tests
 * build commands with a shared helper, change only the fields under test, convert them, and
 * compare the result with the source command. Running a command is observed through a Ran record
 * that its run callback appends to, so that record must outlive the commands and whatever is built
 * from them.
 */
#include "shell/menu/command.h"
#include "shell/menu/shortcut_entry_lookup.h"

#include "common/errors.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using K = KeyCombination;

struct Ran {
    QStringList ids;
};

// Builds a command that is shown in the menu and bound to plain E, so a test that needs a keyless
// command has to clear activators first. An empty enabledWhen counts as enabled: the print command
// further down has none and still reaches the menu.
Command command(const char *id, Ran &ran, std::function<bool()> enabledWhen = {})
{
    Command c;
    c.id = QString::fromLatin1(id);
    c.label = QStringLiteral("Label of ") + c.id;
    // The id is copied into the lambda because c is a local that is gone after the return, while
    // ran is held by reference so that the test sees what was run.
    c.run = [&ran, id = c.id](QWidget *) { ran.ids << id; };
    c.activators = {K::plain(Qt::Key_E)};
    c.showInMenu = true;
    c.enabledWhen = std::move(enabledWhen);
    return c;
}

TEST(Command, ShortcutEntryRunsTheCommandOnlyWhileEnabledAndHidesItsHelpRowMeanwhile)
{
    Ran ran;
    bool enabled = true;
    // The predicate captures the flag by reference, so changing enabled after the entry is built
    // still affects it. The entry asks again on each use instead of keeping the answer from its
    // creation.
    Command edit = command("chart.edit", ran, [&] { return enabled; });
    edit.helpLabel = QStringLiteral("Edit the song");
    edit.helpGroup = QStringLiteral("Song");
    const ShortcutEntry entry = edit.toShortcutEntry(nullptr);
    EXPECT_EQ(entry.activators, edit.activators);
    EXPECT_EQ(entry.keysLabel, "E");
    EXPECT_EQ(entry.description, "Edit the song");
    EXPECT_EQ(entry.group, QStringLiteral("Song"));
    EXPECT_FALSE(entry.isGesture);
    ASSERT_TRUE(entry.intent);
    EXPECT_EQ(entry.intent->kind(), IntentKind::Callback);

    entry.intent->runCallback();
    EXPECT_EQ(ran.ids, QStringList{"chart.edit"});
    EXPECT_TRUE(entry.isListedInHelp());
    enabled = false;
    // The intent can still be called while disabled, but the run callback is not reached: the list
    // keeps the single id from the call above.
    entry.intent->runCallback();
    EXPECT_EQ(ran.ids.size(), 1) << "a disabled command's key does nothing";
    EXPECT_FALSE(entry.isListedInHelp());

    Command plain = command("song.new", ran);
    EXPECT_EQ(plain.toShortcutEntry(nullptr).description, "Label of song.new") << "no help label: the label";
}

TEST(Command, WithoutKeysItHasNoShortcutEntryButStillAMenuRowWithoutKeys)
{
    Ran ran;
    Command bare = command("song.export", ran);
    bare.activators.clear();
    // With neither activators nor shownKeys there is nothing to make an entry from, so the
    // conversion throws. The menu conversion accepts the same command and leaves keysLabel unset,
    // not an empty string.
    EXPECT_THROW(bare.toShortcutEntry(nullptr), StateError);
    const GlobalMenuItem item = bare.toGlobalMenuItem(nullptr);
    EXPECT_EQ(item.label, "Label of song.export");
    EXPECT_EQ(item.keysLabel, std::nullopt);
}

TEST(Command, ItsKeysTextNamesItsShownKeysWhichItNeverBindsOfItself)
{
    Ran ran;
    Command remove = command("song.deleteHighlighted", ran);
    remove.activators.clear();
    // shownKeys alone is enough for a shortcut entry. It supplies the text only, and activators
    // stay empty in both the entry and the menu item.
    remove.shownKeys = {K::plain(Qt::Key_Delete)};
    const ShortcutEntry entry = remove.toShortcutEntry(nullptr);
    EXPECT_EQ(entry.keysLabel, "Delete");
    EXPECT_TRUE(entry.activators.empty()) << "the list binds Delete, not the screen";
    const GlobalMenuItem item = remove.toGlobalMenuItem(nullptr);
    EXPECT_EQ(item.keysLabel, QStringLiteral("Delete"));
    EXPECT_TRUE(item.activators.empty()) << "Delete in the open menu does not choose the row";

    Command enlarge = command("stage.enlarge", ran);
    // When both lists are set, shownKeys decides the text and activators decide the binding: = and
    // + both work, but only + is shown.
    enlarge.activators = {K::plain(Qt::Key_Equal), K::plain(Qt::Key_Plus)};
    enlarge.shownKeys = {K::plain(Qt::Key_Plus)};
    EXPECT_EQ(enlarge.toShortcutEntry(nullptr).keysLabel, "+");
    EXPECT_EQ(enlarge.toShortcutEntry(nullptr).activators, enlarge.activators);

    Command menu = command("song.contextMenu", ran);
    // Without shownKeys the text names each activator in order, joined by " or " unless the caller
    // passes another separator.
    menu.activators = {K::shifted(Qt::Key_F10), K::plain(Qt::Key_Menu)};
    EXPECT_EQ(menu.toShortcutEntry(nullptr).keysLabel, "Shift+F10 or Menu");
    EXPECT_EQ(menu.toGlobalMenuItem(nullptr).keysLabel, QStringLiteral("Shift+F10 or Menu"));
    EXPECT_EQ(menu.keysLabel(QStringLiteral(" / ")), "Shift+F10 / Menu");
}

TEST(Command, ListsGiveACommandByIdItsKeysTextAndTheFirstCommandThatHoldsAKey)
{
    Ran ran;
    Command sidebar = command("stage.sidebarDown", ran);
    sidebar.activators = {K::ctrl(Qt::Key_Down)};
    Command turn = command("stage.turnAdvance", ran);
    // Ctrl+Down is held by both commands on purpose, while plain Down belongs only to this one.
    // That separates a lookup decided by list order from one decided by modifiers.
    turn.activators = {K::plain(Qt::Key_PageDown), K::plain(Qt::Key_Down), K::ctrl(Qt::Key_Down)};
    const std::vector<Command> commands{sidebar, turn};
    EXPECT_EQ(commandById(commands, QStringLiteral("stage.turnAdvance")).id, "stage.turnAdvance");
    EXPECT_EQ(commandKeysLabel(commands, QStringLiteral("stage.sidebarDown")), "Ctrl+Down");
    EXPECT_THROW(commandKeysLabel(commands, QStringLiteral("stage.nothing")), StateError);
    // An assertion that ends the test here, because the next line dereferences the result.
    ASSERT_NE(commandForKey(commands, K::ctrl(Qt::Key_Down)), nullptr);
    EXPECT_EQ(commandForKey(commands, K::ctrl(Qt::Key_Down))->id, "stage.sidebarDown") << "the earlier command takes the key";
    EXPECT_EQ(commandForKey(commands, K::plain(Qt::Key_Down))->id, "stage.turnAdvance");
    EXPECT_EQ(commandForKey(commands, K::shifted(Qt::Key_Down)), nullptr) << "modifiers match exactly";
}

TEST(Command, MenuItemsKeepListOrderAndLeaveOutHiddenAndDisabledCommands)
{
    Ran ran;
    Command print = command("chart.print", ran);
    print.icon = LucideGlyph::copy;
    print.section = MenuSection::share;
    print.keysInLabel = true;
    print.activators = {K::ctrl(Qt::Key_P)};
    Command hidden = command("chart.hidden", ran);
    hidden.showInMenu = false;
    Command disabled = command("chart.disabled", ran, [] { return false; });
    Command save = command("chart.save", ran, [] { return true; });

    // Four commands go in and two come out: hidden fails showInMenu and disabled fails its
    // predicate, so save moves up to index 1.
    const std::vector<GlobalMenuItem> items = toMenuItems({print, hidden, disabled, save}, nullptr);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].label, "Label of chart.print");
    EXPECT_EQ(items[0].labelWithKeys(), "Label of chart.print (Ctrl+P)");
    EXPECT_EQ(items[0].icon, LucideGlyph::copy);
    EXPECT_EQ(items[0].section, MenuSection::share);
    EXPECT_EQ(items[0].activators, print.activators);
    EXPECT_EQ(items[1].label, "Label of chart.save");
    EXPECT_EQ(items[1].labelWithKeys(), "Label of chart.save") << "keys only in the label when asked";
    // Invoking the item reaches the run callback of the command it was made from, which shows that
    // the filtering did not mix up labels and actions.
    items[1].onInvoke();
    EXPECT_EQ(ran.ids, QStringList{"chart.save"});
}

TEST(ShortcutEntryLookup, GivesEntriesByIdTheLaterOfTwoAndFailsOnAnUnknownId)
{
    Ran ran;
    Command first = command("song.new", ran);
    Command second = command("song.new", ran);
    second.helpLabel = QStringLiteral("The later one");
    // Two commands share the id song.new, and the later one wins here. This is the reverse of
    // commandForKey, where the earlier command takes a shared key.
    const ShortcutEntryLookup lookup({first, second, command("song.import", ran)}, nullptr);
    EXPECT_EQ(lookup(QStringLiteral("song.new")).description, "The later one");
    EXPECT_EQ(lookup(QStringLiteral("song.import")).description, "Label of song.import");
    // The message is checked as well as the type, so the exception is caught by hand; FAIL covers
    // the case where nothing is thrown.
    try {
        lookup(QStringLiteral("song.nothing"));
        FAIL() << "no error";
    } catch (const StateError &error) {
        EXPECT_EQ(error.message(), "missing command: song.nothing");
    }
}

} // namespace
