/*
 * Checks the KeyboardListNavigator, a scrolling list that builds widgets just for the items near
 * its view. A Config carries the item count and the callbacks, and setConfig replaces it while the
 * list lives on. The tests on NavigatorTest put the list on a shell screen and send key presses to
 * it. The others create it alone and process events themselves, because revealing an item and
 * building those below the view wait for the event loop. The items are Rows, whose fields show
 * what the list last told them.
 */
#include "support/shell_fixture.h"

#include "shell/keyboard/key_scope.h"
#include "shell/keyboard/search_list_keys.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/lists/list_focus.h"

#include "support/qt_printers.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

using K = KeyCombination;

// A row that shows its index and whether it is selected.
class Row final : public QLabel {
public:
    Row(QWidget *parent, int index, bool selected) : QLabel(parent), index(index), selected(selected)
    {
        // The fixed height lets the tests work out where an item stands. A child added to a parent
        // that is already visible stays hidden until it is shown, hence the call to show().
        setFixedHeight(kHeight);
        show();
    }
    static constexpr int kHeight = 40;
    int index;
    bool selected;
};

KeyboardListNavigator::Config rows(int count)
{
    KeyboardListNavigator::Config config;
    config.itemCount = count;
    config.itemBuilder = [](QWidget *parent, int index, bool selected) { return new Row(parent, index, selected); };
    // Lets the list keep a widget when its position or selection changes. The cast relies on the
    // builders in these tests returning a Row.
    config.updateItem = [](QWidget *item, int index, bool selected) {
        auto *row = static_cast<Row *>(item);
        row->index = index;
        row->selected = selected;
    };
    return config;
}

// Returns null for an item that isn't built, so it is meant for indexes near the view.
Row *rowOf(const KeyboardListNavigator &list, int index)
{
    return static_cast<Row *>(list.itemWidget(index));
}

// The navigator in the real shell, on a screen of its own.
class NavigatorTest : public ShellFixture {
protected:
    // Puts a search field above the list and gives the list the focus, so that key presses go to
    // it. The default height of 400 shows ten rows of 40 pixels. The screen is the list's parent
    // and owns it, so the returned pointer is good for as long as the screen exists.
    KeyboardListNavigator *showList(KeyboardListNavigator::Config config, int height = 400)
    {
        QWidget *screen = pushScreen(QStringLiteral("Songs"));
        auto *layout = new QVBoxLayout(screen);
        layout->setContentsMargins(0, 0, 0, 0);
        search = new QLineEdit(screen);
        layout->addWidget(search);
        auto *list = new KeyboardListNavigator(std::move(config), screen);
        list->setFixedHeight(height);
        layout->addWidget(list);
        layout->addStretch(1);
        screen->show();
        list->setFocus();
        settle();
        return list;
    }
    // Runs the after-frame work a move scheduled, twice for an estimate and its exact reveal.
    void frames()
    {
        settle();
        settle();
    }
    // Both corners must lie inside, so an item that is partly cut off doesn't count. Item
    // positions are compared with the viewport's rectangle directly, which requires them to be in
    // viewport coordinates.
    bool isInView(KeyboardListNavigator &list, int index)
    {
        QWidget *item = list.itemWidget(index);
        if (!item)
            return false;
        const QRect viewport = list.scrollArea()->viewport()->rect();
        return viewport.contains(item->geometry().topLeft()) && viewport.contains(item->geometry().bottomRight());
    }

    QLineEdit *search = nullptr;
};

TEST_F(NavigatorTest, BuildsOnlyTheItemsNearTheViewAndEndRevealsTheLast)
{
    KeyboardListNavigator *list = showList(rows(10'000));
    // Ten rows fill the 400 pixels. The list builds some more around them, but far fewer than the
    // 10,000 it has.
    EXPECT_GT(list->builtItemCount(), 10);
    EXPECT_LT(list->builtItemCount(), 40) << "only the items in and near the viewport";
    EXPECT_TRUE(rowOf(*list, 0)->selected);

    press(Qt::Key_End);
    frames();
    EXPECT_EQ(list->selectedIndex(), 9'999);
    EXPECT_TRUE(isInView(*list, 9'999));
    EXPECT_TRUE(rowOf(*list, 9'999)->selected);
    EXPECT_EQ(list->itemWidget(0), nullptr) << "items far outside are dropped";
    EXPECT_LT(list->builtItemCount(), 40);

    press(Qt::Key_Home);
    frames();
    EXPECT_TRUE(isInView(*list, 0));
    press(Qt::Key_PageDown);
    press(Qt::Key_PageDown);
    frames();
    // Each Page Down moves ten items: from 0 to 10, then to 20.
    EXPECT_EQ(list->selectedIndex(), 20);
    EXPECT_TRUE(isInView(*list, 20));
}

TEST_F(NavigatorTest, CtrlKeysPassOnToTheScreenWhileShiftDownMoves)
{
    int movedEntry = 0;
    int confirmed = 0;
    ShortcutEntry moveDown;
    moveDown.activators = {K::ctrl(Qt::Key_Down)};
    moveDown.keysLabel = QStringLiteral("Ctrl+Down");
    moveDown.description = QStringLiteral("Move the entry down");
    // This belongs to the screen and not to the list, so it runs only if the list lets Ctrl+Down
    // through.
    moveDown.intent = Intent::callback([&] { ++movedEntry; });
    registry.registerScreen(QStringLiteral("Songs"), {moveDown}, this);
    KeyboardListNavigator::Config config = rows(5);
    int opened = 0;
    config.onOpen = [&](int) { ++opened; };
    KeyboardListNavigator *list = showList(std::move(config));
    // The action sits on the scope of the list's parent, so Ctrl+Enter reaches it only when the
    // list passes the key on. It is set after showList because the screen doesn't exist before.
    KeyScope::on(list->parentWidget())->setAction(IntentKind::Confirm, Action::run([&] { ++confirmed; }));

    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(movedEntry, 1);
    EXPECT_EQ(list->selectedIndex(), 0);
    press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(list->selectedIndex(), 1);
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(opened, 0);
    press(Qt::Key_Return);
    EXPECT_EQ(opened, 1);
    // The row's callback refers to locals of this test, so it must not stay registered longer than
    // they live.
    registry.unregisterScreen(QStringLiteral("Songs"), this);
}

TEST_F(NavigatorTest, AHeldRightCallsItsActionOnce)
{
    QList<int> rights;
    KeyboardListNavigator::Config config = rows(5);
    config.onRightArrow = [&](int index) { rights << index; };
    KeyboardListNavigator *list = showList(std::move(config));
    list->select(2);
    // Press and release are sent separately with repeats in between. Those are built by hand
    // because QTest::keyPress sends none; the last constructor argument marks them as auto-repeat.
    QTest::keyPress(root.windowHandle(), Qt::Key_Right);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(root.windowHandle(), &repeat);
    }
    QTest::keyRelease(root.windowHandle(), Qt::Key_Right);
    settle();
    // Four key-downs give one call. The selection stays at 2 because the callback takes the place
    // of the move.
    EXPECT_EQ(rights, QList<int>{2});
    EXPECT_EQ(list->selectedIndex(), 2);
}

TEST_F(NavigatorTest, ASearchFieldKeepsLeftAndRightForItsCaretAndMovesTheListOnTheOtherKeys)
{
    KeyboardListNavigator *list = showList(rows(40));
    // The handler sits on the search field's own scope and gets the keys before the field acts on
    // them; otherwise End would move the caret. The empty argument is the screen's hook, which
    // this test doesn't need.
    KeyScope::on(search)->setKeyHandler([&](const KeyPress &press) {
        return interceptSearchListKeys(
            press, [] { return true; }, [&]() -> ListNavigation * { return list; }, {}, [&] { return search->hasFocus(); });
    });
    search->setFocus();
    // Four letters leave the caret at 4, so Left takes it to 3. If End reached the field later,
    // the caret would be back at 4.
    QTest::keyClicks(search, QStringLiteral("amaz"));
    press(Qt::Key_Left);
    EXPECT_EQ(search->cursorPosition(), 3) << "Left moved the caret";
    EXPECT_EQ(list->selectedIndex(), 0);
    press(Qt::Key_End);
    EXPECT_EQ(list->selectedIndex(), 39);
    EXPECT_EQ(search->cursorPosition(), 3) << "End went to the list, not the caret";
    // Ten items back from 39 is 29. Focus stays in the search field all the while, yet the
    // selection moves.
    press(Qt::Key_PageUp);
    EXPECT_EQ(list->selectedIndex(), 29);
    press(Qt::Key_Down);
    press(Qt::Key_Home);
    EXPECT_EQ(list->selectedIndex(), 0);
    EXPECT_EQ(search->text(), "amaz");
}

TEST(KeyboardListNavigator, ShrinkingKeepsThePositionAndTellsOnce)
{
    QList<int> told;
    KeyboardListNavigator::Config config = rows(10);
    config.onSelectionChanged = [&](int index) { told << index; };
    KeyboardListNavigator list(config);
    list.resize(300, 400);
    list.select(7);
    EXPECT_EQ(told, QList<int>{7});
    told.clear();
    // rows() makes a new config without a selection callback, so the callback is copied over;
    // otherwise the move to another position would go unreported.
    KeyboardListNavigator::Config fewer = rows(4);
    fewer.onSelectionChanged = config.onSelectionChanged;
    list.setConfig(fewer);
    // Position 7 is past the end of four items, so the selection becomes 3, and the callback hears
    // of it once.
    EXPECT_EQ(list.selectedIndex(), 3);
    EXPECT_EQ(told, QList<int>{3});
    KeyboardListNavigator::Config none = rows(0);
    none.onSelectionChanged = config.onSelectionChanged;
    list.setConfig(none);
    EXPECT_EQ(list.selectedIndex(), 0);
    // Index 0 names no item now, so opening and moving must both do nothing.
    list.openSelected();
    list.moveNext();
    EXPECT_EQ(list.selectedIndex(), 0) << "an empty list does nothing";
}

TEST(KeyboardListNavigator, APinnedFirstItemStandsAboveTheScrollingRegion)
{
    KeyboardListNavigator::Config config = rows(5);
    // This builder makes item 0, and the ordinary one makes the rest. The indexes don't shift: the
    // scrolling region holds items 1 to 4.
    config.pinnedItemBuilder = [](QWidget *parent, bool selected) { return new Row(parent, 0, selected); };
    KeyboardListNavigator list(config);
    // The four scrolling rows need 160 pixels, more than the whole list has, so revealing the last
    // one must scroll.
    list.resize(300, 100);
    list.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(list.builtItemCount(), 5);
    QWidget *pinned = list.itemWidget(0);
    ASSERT_NE(pinned, nullptr);
    EXPECT_FALSE(list.scrollArea()->isAncestorOf(pinned)) << "item 0 never scrolls";
    int scrolling = 0;
    for (int i = 1; i < 5; ++i)
        scrolling += list.scrollArea()->isAncestorOf(list.itemWidget(i)) ? 1 : 0;
    EXPECT_EQ(scrolling, 4);
    EXPECT_TRUE(static_cast<Row *>(pinned)->selected);

    list.select(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(list.scrollArea()->verticalScrollBar()->value(), 0) << "selecting the pinned item scrolls nothing";
    list.select(4);
    // Two rounds, as in frames(): the first may scroll to an estimate and the second to the exact
    // place.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QRect last = list.itemWidget(4)->geometry();
    EXPECT_LE(last.bottom(), list.scrollArea()->viewport()->height()) << "the last scrolling entry is revealed";
    EXPECT_GT(list.scrollArea()->verticalScrollBar()->value(), 0);
    // The pinned item is kept up to date as well: it loses its mark when the selection moves to
    // item 4.
    EXPECT_FALSE(static_cast<Row *>(list.itemWidget(0))->selected);
}

TEST(KeyboardListNavigator, OpenWaitsForAPendingRebuildAndActsOnTheNewItems)
{
    bool rebuildPending = true;
    QList<int> opened;
    KeyboardListNavigator::Config config = rows(10);
    config.onOpen = [&](int index) { opened << index; };
    // While this returns true the items are about to change, and index 6 may soon name something
    // else. openSelected therefore waits for the event loop.
    config.rebuildPending = [&] { return rebuildPending; };
    KeyboardListNavigator list(config);
    list.select(6);
    list.openSelected();
    EXPECT_TRUE(opened.isEmpty()) << "deferred to after the frame";
    // The search narrowed the list meanwhile.
    KeyboardListNavigator::Config narrowed = rows(3);
    // The factor of 100 tells the callbacks apart. Index 6 is clamped to 2 in the three items, so
    // the new callback logs 200, where the old one would have logged a bare index.
    narrowed.onOpen = [&](int index) { opened << index * 100; };
    list.setConfig(narrowed);
    rebuildPending = false;
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, QList<int>{200}) << "the current callback, with the selection clamped to the items";
    // The narrowed config has no rebuildPending function, which counts as nothing pending.
    list.openSelected();
    EXPECT_EQ(opened, (QList<int>{200, 200})) << "at once without a pending rebuild";
}

TEST(KeyboardListNavigator, ItemsKeepTheirViewsAcrossAReorderAndDragByTheirHandles)
{
    QStringList names = {"Intro", "Verse", "Chorus", "Outro"};
    QList<QPair<int, int>> reorders;
    // Reads the current names at each call, so calling it again after a change describes the new
    // list.
    const auto config = [&] {
        KeyboardListNavigator::Config c;
        c.itemCount = static_cast<int>(names.size());
        c.itemBuilder = [&names](QWidget *parent, int index, bool selected) {
            auto *row = new Row(parent, index, selected);
            row->setText(names[index]);
            auto *handle = new QWidget(row);
            handle->setObjectName(QStringLiteral("handle"));
            handle->setGeometry(0, 0, 20, Row::kHeight);
            // The drag starts on this strip at the left of the row, not on the row as a whole.
            KeyboardListNavigator::makeDragHandle(handle);
            return row;
        };
        c.updateItem = [](QWidget *item, int index, bool selected) {
            auto *row = static_cast<Row *>(item);
            row->index = index;
            row->selected = selected;
        };
        // The name identifies an item across configs, so the list can find the widget that belongs
        // to it after the order has changed. That works because the names here are distinct.
        c.itemIdentity = [&names](int index) { return names[index]; };
        c.onReorder = [&](int from, int to) {
            reorders << qMakePair(from, to);
            // QList::move takes the index the item ends up at, and so does this callback: moving 0
            // to 2 puts Intro behind Chorus.
            names.move(from, to);
        };
        return c;
    };
    KeyboardListNavigator list(config());
    list.resize(300, 400);
    list.show();
    QCoreApplication::processEvents();
    QWidget *verse = list.itemWidget(1);

    // Drag Intro's handle below Chorus.
    QWidget *handle = list.itemWidget(0)->findChild<QWidget *>(QStringLiteral("handle"));
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(5, 5));
    // The pointer goes from y 5 to 95, two rows of 40 and ten pixels more, which lies in Chorus's
    // row from 80 to 120. The event is built by hand so that it reports the left button as held
    // during the move.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5 + 2 * Row::kHeight + 10), handle->mapToGlobal(QPointF(5, 5 + 2 * Row::kHeight + 10)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    // The handle moved with the pointer, so the pointer is still at the same place on it.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(reorders, (QList<QPair<int, int>>{{0, 2}}));
    EXPECT_EQ(names, (QStringList{"Verse", "Chorus", "Intro", "Outro"}));

    // onReorder changed just the names, and the list learns the new order from this call. The
    // identities lead it to Verse's old widget, and updateItem gives that widget its new index.
    list.setConfig(config());
    EXPECT_EQ(list.itemWidget(0), verse) << "Verse keeps its view at its new place";
    EXPECT_EQ(static_cast<Row *>(list.itemWidget(0))->index, 0);
    // updateItem leaves the text alone, so this shows that the widget at index 2 is the one for
    // Intro.
    EXPECT_EQ(static_cast<QLabel *>(list.itemWidget(2))->text(), "Intro");
}

TEST(KeyboardListNavigator, ItemsThatComeAndGoLeaveTheOthersTheirViews)
{
    QStringList names = {"Intro", "Verse", "Chorus", "Outro"};
    int built = 0;
    const auto config = [&] {
        KeyboardListNavigator::Config c = rows(static_cast<int>(names.size()));
        c.itemBuilder = [&](QWidget *parent, int index, bool selected) {
            ++built;
            auto *row = new Row(parent, index, selected);
            row->setText(names[index]);
            return row;
        };
        c.itemIdentity = [&names](int index) { return names[index]; };
        return c;
    };
    KeyboardListNavigator list(config());
    list.resize(300, 400);
    list.show();
    QCoreApplication::processEvents();
    QWidget *verse = list.itemWidget(1);
    QWidget *outro = list.itemWidget(3);
    // Forgets the first build, so that the count below covers only what the change needed.
    built = 0;

    // The list becomes Intro, Bridge, Verse, Outro. The count is four as before, so the change
    // shows in the identities alone: Verse moves from 1 to 2 and Outro stays at 3.
    names.insert(1, QStringLiteral("Bridge"));
    names.removeAll(QStringLiteral("Chorus"));
    list.setConfig(config());
    EXPECT_EQ(built, 1) << "only the new item is built";
    EXPECT_EQ(list.itemWidget(2), verse);
    EXPECT_EQ(list.itemWidget(3), outro);
    EXPECT_EQ(static_cast<Row *>(list.itemWidget(3))->index, 3);
    EXPECT_EQ(static_cast<QLabel *>(list.itemWidget(1))->text(), "Bridge");

    names.append(QStringLiteral("Coda"));
    list.setConfig(config());
    EXPECT_EQ(list.itemWidget(2), verse) << "an item added at the end moves nothing";
    EXPECT_EQ(static_cast<QLabel *>(list.itemWidget(4))->text(), "Coda");
}

// A long list scrolled halfway, whose items change around the view: the views follow their items,
// and the new list is asked for the identities near the view alone, not for each of its items.
TEST(KeyboardListNavigator, ALongListAsksOnlyTheItemsNearTheViewForTheirIdentities)
{
    QStringList names;
    for (int i = 0; i < 20'000; ++i)
        names << QStringLiteral("item %1").arg(i);
    int asked = 0;
    const auto config = [&] {
        KeyboardListNavigator::Config c = rows(static_cast<int>(names.size()));
        c.itemIdentity = [&](int index) {
            ++asked;
            return names[index];
        };
        return c;
    };
    KeyboardListNavigator list(config());
    list.resize(300, 400);
    list.show();
    QCoreApplication::processEvents();
    // Puts item 10,000 at the top of the view. Ten rows fit, so item 10,002 is in sight and has a
    // widget.
    list.scrollArea()->verticalScrollBar()->setValue(10'000 * Row::kHeight);
    QCoreApplication::processEvents();
    QWidget *shown = list.itemWidget(10'002);
    ASSERT_NE(shown, nullptr);

    struct Change {
        const char *what;
        std::function<void()> apply;
        int shownAt; // where item 10,002's view stands after it
    };
    // The changes add up. Removing item 10,001 moves the watched one from 10,002 to 10,001, the
    // insertion above it brings it back to 10,002, and the removal at 5 gives 10,001 again. The
    // last step changes nothing and must keep the widget too.
    const std::vector<Change> changes{
        {"one item in view went", [&] { names.removeAt(10'001); }, 10'001},
        {"one came above the view", [&] { names.insert(9'990, QStringLiteral("new")); }, 10'002},
        {"one far above went, the count alone changes", [&] { names.removeAt(5); }, 10'001},
        {"the same items again", [] {}, 10'001},
    };
    for (const Change &change : changes) {
        change.apply();
        // Reset after the change and right before setConfig, so that only the questions of this
        // one update are counted.
        asked = 0;
        list.setConfig(config());
        // The bound is generous, but a walk through the whole list would ask about 20,000 times.
        EXPECT_LT(asked, 500) << change.what;
        EXPECT_EQ(list.itemWidget(change.shownAt), shown) << change.what;
        EXPECT_EQ(static_cast<Row *>(shown)->index, change.shownAt) << change.what;
    }
}

TEST(KeyboardListNavigator, ItemsInViewAreBuiltAtOnceAndThoseBelowItAnEventLater)
{
    const auto grid = [](int count) {
        KeyboardListNavigator::Config c = rows(count);
        c.columns = 4;
        c.rowExtent = 100;
        return c;
    };
    // The list starts empty and is shown first, so its view has a size before the items arrive,
    // and the builds counted below come from the next setConfig.
    KeyboardListNavigator list(grid(0));
    list.resize(400, 250);
    list.show();
    QCoreApplication::processEvents();

    list.setConfig(grid(200));
    // A view of 250 pixels touches three rows of 100, the third one by half. Three rows of four
    // columns are 12 items, so item 12 is the first one below the view.
    EXPECT_EQ(list.builtItemCount(), 12) << "the three rows in view";
    EXPECT_EQ(list.itemWidget(12), nullptr);
    QCoreApplication::processEvents();
    EXPECT_NE(list.itemWidget(12), nullptr) << "the rows near the view follow";
    EXPECT_NE(list.itemWidget(23), nullptr);
    EXPECT_EQ(list.itemWidget(40), nullptr) << "the rest stays unbuilt";
    // Item 23 is in row 5 and column 3, since 23 = 5 * 4 + 3. Four columns share 400 pixels, which
    // gives x 300 and y 500.
    EXPECT_EQ(list.itemWidget(23)->pos(), QPoint(300, 500)) << "placed where it would have been at once";
}

TEST(ListFocusBuilder, RowsLearnWhetherTheirListHasFocus)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(other);
    QList<bool> seen;
    KeyboardListNavigator::Config config = rows(2);
    config.itemBuilder = [&seen](QWidget *parent, int index, bool selected) {
        auto *row = new Row(parent, index, selected);
        // Only the first row is watched, so a change of focus is logged once and not once per row.
        if (index == 0)
            ListFocusBuilder::watch(row, [&seen](bool hasFocus) { seen << hasFocus; });
        return row;
    };
    auto *list = new KeyboardListNavigator(config, &window);
    layout->addWidget(list);
    window.show();
    QApplication::setActiveWindow(&window);
    // Widgets gain focus only in an active window, so the test stops here if the window doesn't
    // become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(ListFocusScope::maybeOf(list->itemWidget(0)), list);
    EXPECT_EQ(ListFocusScope::maybeOf(other), nullptr);
    list->setFocus();
    other->setFocus();
    // The first false comes from setting up the watch, before the list has the focus. The other
    // two follow the focus into the list and out again.
    EXPECT_EQ(seen, (QList<bool>{false, true, false}));

    QList<bool> alone;
    QLabel loose;
    ListFocusBuilder::watch(&loose, [&alone](bool hasFocus) { alone << hasFocus; });
    EXPECT_EQ(alone, QList<bool>{true}) << "outside a list: told true once";
}

} // namespace
