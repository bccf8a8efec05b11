/*
 * Checks keyboard movement through lists, from the index arithmetic up to the routing of keys. The
 * first tests drive a ListSelection directly: setShape gives it a count and a number of columns,
 * and the moves return the index they landed on. The key tests pass KeyPress values made by key()
 * to handleListKey, interceptSearchListKeys and multiSelectPickerKeys. They compare two things:
 * the returned flag, which says whether the key was taken, and a log of the calls the key caused.
 */
#include "shell/keyboard/list_keys.h"
#include "shell/keyboard/list_navigation.h"
#include "shell/keyboard/list_selection.h"
#include "shell/keyboard/search_list_keys.h"

#include "support/qt_printers.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A list navigation that records which operations ran.
class RecordingNavigation final : public ListNavigation {
public:
    // Returns the field as the test set it. The operations below only log, so the selection
    // doesn't shift between two keys of one test.
    int selectedIndex() const override { return selected; }
    void select(int index) override { calls << QStringLiteral("select %1").arg(index); }
    void moveNext() override { calls << "next"; }
    void movePrevious() override { calls << "previous"; }
    void moveRight() override { calls << "right"; }
    void moveLeft() override { calls << "left"; }
    void moveFirst() override { calls << "first"; }
    void moveLast() override { calls << "last"; }
    void moveNextPage() override { calls << "nextPage"; }
    void movePreviousPage() override { calls << "previousPage"; }
    void revealIndex(int index) override { calls << QStringLiteral("reveal %1").arg(index); }
    void openSelected() override { calls << "open"; }
    void deleteSelected() override { calls << "delete"; }

    int selected = 0;
    QStringList calls;
};

// Starts from the Qt key and modifier values that a key event carries. With repeat set, the press
// counts as one that auto-repeat sent while the key was held down.
KeyPress key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
{
    return KeyPress::fromQt(qtKey, modifiers, repeat);
}

TEST(ListSelection, PageMovesInAListOfTwentyFive)
{
    ListSelection list;
    list.setShape(25, 1);
    list.select(3);
    // The moves return an optional. The list has items here, so it holds a value and can be
    // dereferenced.
    std::vector<int> downs;
    for (int i = 0; i < 3; ++i)
        downs.push_back(*list.moveNextPage());
    // A page is ten items: 3 becomes 13, then 23. The third step would give 33, past the last
    // index 24, so it stops there. Ten back from 24 gives 14.
    EXPECT_EQ(downs, (std::vector<int>{13, 23, 24}));
    EXPECT_EQ(list.movePreviousPage(), 14);
}

TEST(ListSelection, RowMovesInAGridOfTenInFourColumns)
{
    struct Case {
        const char *move;
        int from;
        int to;
    };
    // Ten items in four columns make the rows 0-3, 4-7 and 8-9. Down from 6 would reach 10, which
    // doesn't exist, so it lands on the last item 9. Page moves keep the column: 5 and 9 are both
    // in column 1, so Page Down from 5 gives 9 and Page Up from 9 gives 1. Right and Left ignore
    // the row ends, so 3 and 4 are neighbours.
    const Case cases[] = {
        {"down", 6, 9},     {"down", 9, 9},  {"pageDown", 5, 9}, {"right", 3, 4}, {"left", 0, 0},
        {"up", 2, 2},       {"up", 9, 5},    {"pageUp", 9, 1},   {"left", 4, 3},  {"last", 2, 9},
        {"first", 7, 0},    {"right", 9, 9},
    };
    for (const Case &c : cases) {
        // Each case gets its own grid, so a wrong move can't shift the start of the next one.
        ListSelection grid;
        grid.setShape(10, 4);
        grid.select(c.from);
        const QString move = QString::fromLatin1(c.move);
        std::optional<int> target;
        // A name that this chain doesn't know ends in moveLast, so a new kind of move in the table
        // needs its own branch here.
        if (move == "down")
            target = grid.moveNext();
        else if (move == "up")
            target = grid.movePrevious();
        else if (move == "pageDown")
            target = grid.moveNextPage();
        else if (move == "pageUp")
            target = grid.movePreviousPage();
        else if (move == "right")
            target = grid.moveRight();
        else if (move == "left")
            target = grid.moveLeft();
        else if (move == "first")
            target = grid.moveFirst();
        else
            target = grid.moveLast();
        // A move that can't go further must still return its index, as Left from 0 does; nullopt
        // would fail the comparison.
        EXPECT_EQ(target, c.to) << c.move << " from " << c.from;
    }
}

TEST(ListSelection, KeepsItsPositionWhenTheCountChanges)
{
    QList<int> told;
    // The callback gets the new index when the selection changes. told is cleared before the steps
    // under test so that the setup doesn't count.
    ListSelection list([&told](int index) { told << index; });
    list.setShape(10, 1);
    list.select(7);
    told.clear();
    // Position 7 doesn't exist among four items, so the selection drops to the last one, 3.
    EXPECT_TRUE(list.setShape(4, 1));
    EXPECT_EQ(list.selected(), 3);
    EXPECT_EQ(told, QList<int>{3}) << "told once, with the new selection";
    EXPECT_FALSE(list.setShape(4, 1)) << "the same count changes nothing";
    list.select(1);
    list.setShape(8, 1);
    EXPECT_EQ(list.selected(), 1) << "a position, not an item";
    // An empty list still reports index 0, so selected() alone can't tell it from a list whose
    // first item is selected. The moves and select show the difference by returning nullopt.
    list.setShape(0, 1);
    EXPECT_EQ(list.selected(), 0);
    EXPECT_EQ(list.moveNext(), std::nullopt) << "an empty list does nothing";
    EXPECT_EQ(list.select(5), std::nullopt);
    list.setShape(3, 1);
    told.clear();
    list.select(0);
    EXPECT_TRUE(told.isEmpty()) << "selecting the selected item tells nobody";
}

TEST(ListKeys, TheKeyTable)
{
    struct Case {
        const char *what;
        KeyPress press;
        bool handled;
        QStringList calls;
    };
    // Modifiers count per key: Shift is ignored on Down, and Ctrl makes Down, Up and Enter pass on
    // while Home and Delete still act. A key that passes on has an empty call list, because it
    // must leave the list untouched as well.
    const Case cases[] = {
        {"Down", key(Qt::Key_Down), true, {"next"}},
        {"Shift+Down moves like Down", key(Qt::Key_Down, Qt::ShiftModifier), true, {"next"}},
        {"Ctrl+Down passes on", key(Qt::Key_Down, Qt::ControlModifier), false, {}},
        {"Ctrl+Up passes on", key(Qt::Key_Up, Qt::ControlModifier), false, {}},
        {"Up", key(Qt::Key_Up), true, {"previous"}},
        {"Right", key(Qt::Key_Right), true, {"right"}},
        {"Left", key(Qt::Key_Left), true, {"left"}},
        {"Ctrl+Home like Home", key(Qt::Key_Home, Qt::ControlModifier), true, {"first"}},
        {"End", key(Qt::Key_End), true, {"last"}},
        {"Page Down", key(Qt::Key_PageDown), true, {"nextPage"}},
        {"Page Up", key(Qt::Key_PageUp), true, {"previousPage"}},
        {"Enter opens", key(Qt::Key_Return), true, {"open"}},
        {"keypad Enter opens", key(Qt::Key_Enter, Qt::KeypadModifier), true, {"open"}},
        {"Ctrl+Enter passes on", key(Qt::Key_Return, Qt::ControlModifier), false, {}},
        {"Ctrl+Delete like Delete", key(Qt::Key_Delete, Qt::ControlModifier), true, {"delete"}},
        {"Backspace passes on", key(Qt::Key_Backspace), false, {}},
        {"a letter passes on", key(Qt::Key_A), false, {}},
    };
    for (const Case &c : cases) {
        RecordingNavigation navigation;
        // Five items, with the open and delete actions both present. There is no callback for
        // Right, so that key falls to moveRight.
        const ListKeyOptions options{5, true, true, {}};
        EXPECT_EQ(handleListKey(c.press, navigation, options), c.handled) << c.what;
        EXPECT_EQ(navigation.calls, c.calls) << c.what;
    }
}

TEST(ListKeys, WithoutActionsOrItemsKeysPassOnAndRightArrowRunsOncePerPress)
{
    RecordingNavigation navigation;
    EXPECT_FALSE(handleListKey(key(Qt::Key_Return), navigation, {5, false, false, {}})) << "Enter without an open action";
    EXPECT_FALSE(handleListKey(key(Qt::Key_Delete), navigation, {5, false, false, {}}));
    EXPECT_FALSE(handleListKey(key(Qt::Key_Down), navigation, {0, true, true, {}})) << "an empty list handles nothing";
    EXPECT_TRUE(navigation.calls.isEmpty());

    QList<int> rights;
    navigation.selected = 2;
    // A callback for Right takes the key away from moveRight and receives the selected index, here
    // 2.
    const ListKeyOptions options{5, false, false, [&rights](int index) { rights << index; }};
    EXPECT_TRUE(handleListKey(key(Qt::Key_Right), navigation, options));
    // Repeats of a held Right return true without calling the callback again, so four key-downs
    // leave one entry in rights.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(handleListKey(key(Qt::Key_Right, Qt::NoModifier, true), navigation, options)) << "repeats are handled";
    EXPECT_EQ(rights, QList<int>{2});
    EXPECT_TRUE(navigation.calls.isEmpty()) << "Right no longer moves";
}

TEST(SearchListKeys, TheSearchFieldHandsNavigationKeysToTheList)
{
    RecordingNavigation navigation;
    bool active = true;
    bool searchFocused = true;
    QStringList screenKeys;
    // The state is captured by reference, so changing active or searchFocused further down affects
    // the next key sent through here.
    const auto route = [&](KeyPress press, bool grid) {
        return interceptSearchListKeys(
            press, [&] { return active; }, [&]() -> ListNavigation * { return &navigation; },
            [&](const KeyPress &p) {
                // This hook claims Enter alone. Returning false leaves the key to the list
                // handling.
                if (p.combination.key != Qt::Key_Return)
                    return false;
                screenKeys << "enter";
                return true;
            },
            [&] { return searchFocused; }, grid);
    };
    // handleListKey passes Ctrl+Down on, but here it moves the list and puts the first "next" into
    // the log.
    EXPECT_TRUE(route(key(Qt::Key_Down, Qt::ControlModifier), false)) << "no Ctrl test here";
    EXPECT_TRUE(route(key(Qt::Key_Home), false));
    EXPECT_TRUE(route(key(Qt::Key_End), false));
    EXPECT_TRUE(route(key(Qt::Key_PageDown), false));
    EXPECT_TRUE(route(key(Qt::Key_PageUp), false));
    EXPECT_FALSE(route(key(Qt::Key_Left), false)) << "the caret keeps Left and Right in a list";
    EXPECT_FALSE(route(key(Qt::Key_Right), false));
    EXPECT_TRUE(route(key(Qt::Key_Right), true)) << "a grid takes them";
    EXPECT_FALSE(route(key(Qt::Key_A), false)) << "other keys edit the search";
    EXPECT_EQ(navigation.calls, (QStringList{"next", "first", "last", "nextPage", "previousPage", "right"}));

    EXPECT_TRUE(route(key(Qt::Key_Return), false)) << "the screen's hook first";
    EXPECT_EQ(screenKeys, QStringList{"enter"});
    searchFocused = false;
    EXPECT_FALSE(route(key(Qt::Key_Down), false));
    // By now the search field has no focus and the screen is inactive. Enter doesn't even get to
    // the hook, which would have taken it, so screenKeys stays at one entry.
    active = false;
    EXPECT_FALSE(route(key(Qt::Key_Return), false)) << "an inactive screen takes nothing";
    EXPECT_EQ(screenKeys.size(), 1);
}

TEST(MultiSelectPickerKeys, SpaceAndEnterToggleWhereTheyShould)
{
    const std::vector<QString> visible = {QStringLiteral("Intro"), QStringLiteral("Verse")};
    QStringList events;
    // The two flags tell the picker where the focus is, and the current index is fixed at 1. A
    // toggle without an index would be logged as "toggle -1".
    const auto keys = [&](KeyPress press, bool listFocused, bool searchFocused) {
        return multiSelectPickerKeys<QString>(
            press, 1, listFocused, searchFocused, visible, [&] { events << "confirm"; },
            [&](const std::vector<QString> &items) { events << QStringLiteral("all %1").arg(items.size()); },
            [&](std::optional<int> index, const std::vector<QString> &) { events << QStringLiteral("toggle %1").arg(index.value_or(-1)); });
    };
    EXPECT_TRUE(keys(key(Qt::Key_A, Qt::ControlModifier), false, true)) << "Ctrl+A also from the search field";
    EXPECT_TRUE(keys(key(Qt::Key_Return, Qt::ControlModifier), true, false));
    EXPECT_TRUE(keys(key(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier), true, false));
    EXPECT_TRUE(keys(key(Qt::Key_Return), false, true)) << "Enter in the search field toggles";
    EXPECT_FALSE(keys(key(Qt::Key_Return), true, false)) << "in the list, the list's own Enter acts";
    EXPECT_TRUE(keys(key(Qt::Key_Space), true, false)) << "Space in the list toggles";
    EXPECT_FALSE(keys(key(Qt::Key_Space), false, true)) << "Space in the search is typed";
    EXPECT_FALSE(keys(key(Qt::Key_Space, Qt::NoModifier, true), true, false)) << "key-down only";
    EXPECT_FALSE(keys(key(Qt::Key_B), true, false));
    // Five of the nine presses act. "all 2" counts the visible items, and "toggle 1" repeats the
    // index that was passed in.
    EXPECT_EQ(events, (QStringList{"all 2", "confirm", "confirm", "toggle 1", "toggle 1"}));
}

} // namespace
