/*
 * Tests the tile grid, its tiles and list rows, the empty panel and the menu button by sending
 * them key, mouse and gesture events. The fixture's grid asks its builders for widgets and reports
 * opened items, and those callbacks record widths and indexes for the tests to read. The art size
 * controller decides between tiles and rows, so tests change the layout through it and settle
 * before looking. Fades and long presses run on the test clock and move on when it is advanced.
 */
#include "support/shell_fixture.h"

#include "fakes/memory_preference_store.h"
#include "screen_models/art/generated_art_pixmaps.h"
#include "screens/art/generated_art.h"
#include "screens/library/tiles/art_list_row.h"
#include "screens/library/tiles/library_tile.h"
#include "screens/library/tiles/library_tile_grid.h"
#include "settings/library_art_size.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/widgets/library_empty_state.h"
#include "shell/widgets/library_tile_buttons.h"
#include "support/event_loop.h"
#include "support/widget_grab.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QVBoxLayout>

namespace {

QWidget *plainArt(int size)
{
    auto *art = new QLabel;
    art->setFixedSize(size, size);
    return art;
}

// A library page in the shell holding a tile grid over `count` items, with a search field.
class LibraryTilesTest : public ShellFixture {
protected:
    LibraryTileGrid *showGrid(int count, int width, int height = 600)
    {
        QWidget *screen = pushScreen(QStringLiteral("Songs"));
        auto *layout = new QVBoxLayout(screen);
        layout->setContentsMargins(0, 0, 0, 0);
        search = new QLineEdit(screen);
        layout->addWidget(search);
        LibraryTileGrid::Args args;
        args.itemCount = count;
        args.routes = &root.pages();
        args.onOpen = [this](int index) { opened << index; };
        args.tileBuilder = [this](QWidget *parent, int index, bool highlighted, int tileWidth) {
            // The builder runs once per tile made, so tileWidths holds the widths the grid handed
            // out, in build order.
            tileWidths << tileWidth;
            LibraryTile::Args tile;
            tile.art = new GeneratedArt(generated, QStringLiteral("Song %1|Artist").arg(index), tileWidth);
            tile.width = tileWidth;
            tile.title = QStringLiteral("Song %1 with a long title to cut").arg(index);
            tile.subtitle = QStringLiteral("Artist");
            tile.meta = QStringLiteral("G · 120");
            tile.highlighted = highlighted;
            return new LibraryTile(clock, std::move(tile), parent);
        };
        args.rowBuilder = [this](QWidget *parent, int index, bool highlighted) {
            ArtListRow::Args row;
            row.art = new GeneratedArt(generated, QStringLiteral("Song %1|Artist").arg(index), 64);
            row.title = QStringLiteral("Song %1").arg(index);
            row.highlighted = highlighted;
            rowsBuilt << index;
            return new ArtListRow(clock, std::move(row), parent);
        };
        auto *grid = new LibraryTileGrid(artSize, std::move(args), screen);
        // The size is fixed so that the column count follows from the width argument and not from
        // the shell's window.
        grid->setFixedSize(width, height);
        layout->addWidget(grid);
        layout->addStretch(1);
        screen->resize(width, height + 40);
        screen->show();
        // The keys and the border of the highlighted tile need the focus on the list, so the grid
        // starts with it and not the search field.
        grid->setFocus();
        settle();
        return grid;
    }

    MemoryPreferenceStore store;
    LibraryArtSizeController artSize{store, 5, false};
    GeneratedArtPixmaps generated{ArtHues{230, 20}};
    QLineEdit *search = nullptr;
    QList<int> opened;
    QList<int> tileWidths;
    QList<int> rowsBuilt;
};

} // namespace

// Three tiles of 252 px take 756 of the 800 and leave 44 for gaps and margins.
TEST_F(LibraryTilesTest, AGridOf800PxAtStepFiveHasThreeColumnsOf252Px)
{
    LibraryTileGrid *grid = showGrid(7, 800);
    EXPECT_EQ(grid->layout().columns, 3);
    EXPECT_EQ(grid->navigator()->config().columns, 3);
    ASSERT_FALSE(tileWidths.isEmpty());
    EXPECT_EQ(tileWidths.first(), 252);
    auto *tile = qobject_cast<LibraryTile *>(grid->navigator()->itemWidget(0));
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->showsSubtitle());
    EXPECT_TRUE(tile->showsBottomRow());
    saveWidgetGrab(*grid, QStringLiteral("library_tile_grid_800"));

    // The highlight starts on item 0; Right moves it to 1, the index that Return then opens.
    press(Qt::Key_Right);
    press(Qt::Key_Return);
    EXPECT_EQ(opened, QList<int>{1});
}

TEST_F(LibraryTilesTest, TheArtSizeSwitchesBetweenTilesAndListRows)
{
    LibraryTileGrid *grid = showGrid(5, 800);
    awaitTask(artSize.stepDown(800)); // 4
    awaitTask(artSize.stepDown(800)); // 3 gives 4 columns
    settle();
    // Works the expected columns out from the controller's step, so the check ties the grid to the
    // setting without fixing a number here.
    EXPECT_EQ(grid->layout().columns, columnsFor(libraryTileSizeForStep(artSize.step()), 800));
    while (artSize.step() > 0)
        awaitTask(artSize.stepDown(800));
    settle();
    EXPECT_TRUE(grid->layout().isList());
    // Rows stand in one column, and the navigator must be told as well, or Up and Down would jump
    // by the old column count.
    EXPECT_EQ(grid->navigator()->config().columns, 1);
    EXPECT_NE(qobject_cast<ArtListRow *>(grid->navigator()->itemWidget(0)), nullptr);
    saveWidgetGrab(*grid, QStringLiteral("library_rows_800"));
}

// Highlight and focus are separate: the highlight stays on the item when the search field takes
// the focus, and the border fades out.
TEST_F(LibraryTilesTest, TheBorderShowsOnlyWhileTheListHasFocusAndTheFillRegardless)
{
    LibraryTileGrid *grid = showGrid(3, 800);
    auto *tile = qobject_cast<LibraryTile *>(grid->navigator()->itemWidget(0));
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->highlighted());
    EXPECT_TRUE(tile->showsBorder());
    EXPECT_EQ(tile->borderOpacity(), 1.0) << "shown from the start, without fading";
    search->setFocus();
    settle();
    EXPECT_TRUE(tile->highlighted());
    EXPECT_FALSE(tile->showsBorder());
    // 64 ms is about half of the 120 ms fade, 64 / 120 = 0.53, so the opacity lies between the
    // ends; another 64 makes 128, past the end, and it is exactly 0.
    clock.advance(std::chrono::milliseconds(64));
    EXPECT_GT(tile->borderOpacity(), 0.0);
    EXPECT_LT(tile->borderOpacity(), 1.0);
    clock.advance(std::chrono::milliseconds(64));
    EXPECT_EQ(tile->borderOpacity(), 0.0) << "faded out over 120 ms";
}

TEST_F(LibraryTilesTest, ATrackpadPinchStepsTheArtSizeByQuarters)
{
    LibraryTileGrid *grid = showGrid(3, 2000);
    const QPointingDevice *pad = QPointingDevice::primaryPointingDevice();
    auto gesture = [&](Qt::NativeGestureType type, double value) {
        QNativeGestureEvent event(type, pad, 2, QPointF(10, 10), QPointF(10, 10), QPointF(10, 10), value, QPointF());
        QCoreApplication::sendEvent(grid, &event);
        settle();
    };
    gesture(Qt::BeginNativeGesture, 0);
    gesture(Qt::ZoomNativeGesture, 0.2);
    EXPECT_EQ(artSize.step(), 5) << "1.2 times: nothing yet";
    gesture(Qt::ZoomNativeGesture, 0.05); // 1.26 times the start
    EXPECT_EQ(artSize.step(), 6);
    gesture(Qt::ZoomNativeGesture, 0.25); // 1.25 times the new base
    EXPECT_EQ(artSize.step(), 7);
    gesture(Qt::ZoomNativeGesture, -0.25);
    EXPECT_EQ(artSize.step(), 6);
    gesture(Qt::EndNativeGesture, 0);
    // Once the gesture has ended, a zoom value has no base to work from, so a factor of 1.5
    // changes nothing.
    gesture(Qt::ZoomNativeGesture, 0.5);
    EXPECT_EQ(artSize.step(), 6) << "no gesture under way";
    EXPECT_EQ(store.writes.last(), QStringLiteral("library_art_size_step_v4=6"));
}

TEST_F(LibraryTilesTest, OnlyATileWithoutItsBottomRowOpensItsMenuOnALongPress)
{
    struct Case {
        int width;
        bool subtitle;
        bool bottomRow;
        bool longPress;
    };
    // Pairs on either side of two limits: the bottom row appears from 96 px and the subtitle from
    // 190. At 95 the menu button in that row is gone as well, so the long press takes its place.
    const std::vector<Case> cases = {{95, false, false, true}, {96, false, true, false}, {189, false, true, false}, {190, true, true, false}};
    for (const Case &c : cases) {
        QList<QPoint> pressedAt;
        LibraryTile::Args args;
        args.art = plainArt(c.width);
        args.width = c.width;
        args.title = QStringLiteral("Night Drive");
        args.subtitle = QStringLiteral("The Lanterns");
        args.trailingButtons = {new LibraryTileMenuButton({QStringLiteral("Song actions (Shift+F10)"), {}, {}})};
        args.onLongPressAt = [&pressedAt](QPoint at) { pressedAt << at; };
        LibraryTile tile(clock, std::move(args));
        tile.resize(tile.sizeHint());
        tile.show();
        EXPECT_EQ(tile.showsSubtitle(), c.subtitle) << c.width;
        EXPECT_EQ(tile.showsBottomRow(), c.bottomRow) << c.width;
        EXPECT_EQ(tile.findChildren<LibraryTileMenuButton *>().size(), c.bottomRow ? 1 : 0) << c.width;
        QTest::mousePress(&tile, Qt::LeftButton, {}, QPoint(10, 10));
        // The long press fires at 500 ms: nothing at 499, and the next millisecond brings it while
        // the button is still down.
        clock.advance(std::chrono::milliseconds(499));
        EXPECT_TRUE(pressedAt.isEmpty()) << c.width;
        clock.advance(std::chrono::milliseconds(1));
        QTest::mouseRelease(&tile, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(pressedAt.size(), c.longPress ? 1 : 0) << c.width;
        if (c.longPress) {
            EXPECT_EQ(pressedAt.first(), tile.mapToGlobal(QPoint(10, 10)));
        }
    }
}

// The click and the 600 ms press end in the same kind of release, so the row has to tell them
// apart: a release after a long press that has fired must not count as a tap.
TEST_F(LibraryTilesTest, ATapIsNoLongPressAndALongPressIsNoTap)
{
    int taps = 0;
    int longPresses = 0;
    ArtListRow::Args args;
    args.art = plainArt(64);
    args.title = QStringLiteral("Night Drive");
    args.onTap = [&] { ++taps; };
    args.onLongPressAt = [&](QPoint) { ++longPresses; };
    ArtListRow row(clock, std::move(args));
    row.resize(400, 70);
    row.show();
    EXPECT_GE(row.minimumHeight(), 70);
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(100, 20));
    QTest::mousePress(&row, Qt::LeftButton, {}, QPoint(100, 20));
    clock.advance(std::chrono::milliseconds(600));
    QTest::mouseRelease(&row, Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(longPresses, 1);
}

// A tap takes its click, so Qt hands it on to none of the item's parents: a parent would act on
// it too, and after a tap that deleted the item (a list it rebuilds) Qt would walk freed widgets.
TEST_F(LibraryTilesTest, ATapKeepsItsClickFromTheParentsOfItsRowOrTile)
{
    // Watches the parent, which gets a release when the item has left it unhandled. Returning
    // false lets the event go on as if nobody were watching.
    struct ReleaseCount final : QObject {
        int releases = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            releases += event->type() == QEvent::MouseButtonRelease ? 1 : 0;
            return false;
        }
    };
    using Builder = std::function<QWidget *(std::function<void()> onTap, QWidget *parent)>;
    const Builder row = [this](std::function<void()> onTap, QWidget *parent) -> QWidget * {
        ArtListRow::Args args;
        args.art = plainArt(64);
        args.title = QStringLiteral("Night Drive");
        args.onTap = std::move(onTap);
        return new ArtListRow(clock, std::move(args), parent);
    };
    const Builder tile = [this](std::function<void()> onTap, QWidget *parent) -> QWidget * {
        LibraryTile::Args args;
        args.art = plainArt(200);
        args.width = 200;
        args.title = QStringLiteral("Night Drive");
        args.onTap = std::move(onTap);
        return new LibraryTile(clock, std::move(args), parent);
    };
    struct Case {
        const char *name;
        Builder build;
        bool tapDeletes;
    };
    // Both widgets run with a tap that leaves them alone and with one that deletes them, since
    // after a deletion inside the click the item may not touch its own members again.
    const std::vector<Case> cases = {{"row", row, false}, {"row deleted by its tap", row, true}, {"tile", tile, false},
                                     {"tile deleted by its tap", tile, true}};
    for (const Case &c : cases) {
        ReleaseCount count;
        QWidget parent;
        parent.installEventFilter(&count);
        int taps = 0;
        // Turns null when the widget is deleted, which makes it both the handle for the deletion
        // and the proof of it.
        QPointer<QWidget> item;
        // The callback captures `item` by reference before it is set; that works because the tap
        // comes after the assignment.
        item = c.build(
            [&] {
                ++taps;
                if (c.tapDeletes)
                    delete item.data();
            },
            &parent);
        item->resize(item->sizeHint().expandedTo(QSize(200, 70)));
        parent.resize(item->size());
        parent.show();
        QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(40, 20));
        EXPECT_EQ(taps, 1) << c.name;
        EXPECT_EQ(item.isNull(), c.tapDeletes) << c.name;
        EXPECT_EQ(count.releases, 0) << c.name << ": the click went on to the parent";
    }
}

TEST_F(LibraryTilesTest, ARowTitleTakesTwoLinesOnlyAboveTheTextScaleOf115)
{
    // 1.15 itself still gives one line, and 1.2 is the one scale tried above it.
    for (const auto &[scale, lines] : std::vector<std::pair<double, int>>{{1.0, 1}, {1.15, 1}, {1.2, 2}}) {
        ArtListRow::Args args;
        args.art = plainArt(64);
        args.title = QStringLiteral("A very long song title that will never fit into the narrow row given here");
        args.textScale = scale;
        ArtListRow row(clock, std::move(args));
        row.resize(260, 70);
        row.show();
        EXPECT_EQ(row.titleLineLimit(), lines) << scale;
        EXPECT_EQ(row.titleLabel()->wordWrap(), lines == 2) << scale;
        // The title is too long even for two lines at this width, so each case ends in an
        // ellipsis, U+2026.
        EXPECT_TRUE(row.titleLabel()->text().endsWith(QChar(0x2026))) << scale;
    }
}

TEST_F(LibraryTilesTest, AnEmptyPanelHoldsTheFocusWithOrWithoutItsAction)
{
    QWidget *screen = pushScreen(QStringLiteral("Songs"));
    auto *layout = new QVBoxLayout(screen);
    int actions = 0;
    auto *panel = new LibraryEmptyState({LucideGlyph::listMusic, QStringLiteral("No songs match your search"), std::nullopt,
                                         {{QStringLiteral("Esc"), QStringLiteral("clears the search")}}, std::nullopt, {}, {}, {},
                                         &root.pages()},
                                        screen);
    layout->addWidget(panel);
    screen->show();
    settle();
    // Even without an action the panel has a widget that takes the focus, so that key presses on
    // the page still have somewhere to go.
    ASSERT_NE(panel->focusNode(), nullptr);
    EXPECT_TRUE(panel->focusNode()->hasFocus());
    EXPECT_EQ(panel->focusNode()->focusPolicy(), Qt::ClickFocus) << "skipped by Tab";
    saveWidgetGrab(*screen, QStringLiteral("library_empty_state"));

    QWidget *second = pushScreen(QStringLiteral("Setlists"));
    auto *withAction = new LibraryEmptyState({LucideGlyph::listMusic, QStringLiteral("No setlists yet"), QStringLiteral("Make one"),
                                              {}, std::nullopt, [&actions] { ++actions; }, QStringLiteral("New setlist"),
                                              QStringLiteral("Ctrl+N"), &root.pages()},
                                             second);
    (new QVBoxLayout(second))->addWidget(withAction);
    second->show();
    settle();
    ASSERT_NE(withAction->focusNode(), nullptr);
    EXPECT_TRUE(withAction->focusNode()->hasFocus());
    // With an action, a click on the widget that holds the focus runs that action.
    QTest::mouseClick(withAction->focusNode(), Qt::LeftButton);
    EXPECT_EQ(actions, 1);
    // Moves the focus away first; otherwise the last check would hold without the click doing
    // anything.
    second->setFocus();
    QTest::mouseClick(withAction, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(withAction->focusNode()->hasFocus()) << "a click anywhere on the panel";
}

TEST_F(LibraryTilesTest, TheMenuButtonWithTheKeyOpensItsMenu)
{
    QWidget holder;
    QStringList built;
    auto *button = new LibraryTileMenuButton(
        {QStringLiteral("Song actions (Shift+F10)"), [&built](QMenu &menu) { built << menu.addAction(QStringLiteral("Delete"))->text(); },
         QStringLiteral("songs-menu")},
        &holder);
    holder.show();
    // The lookup goes by the key given to the button and answers null for a key that no button
    // under the holder has.
    EXPECT_EQ(LibraryTileMenuButton::mountedWithKey(&holder, QStringLiteral("songs-menu")), button);
    EXPECT_EQ(LibraryTileMenuButton::mountedWithKey(&holder, QStringLiteral("other")), nullptr);
    QMenu *menu = button->openMenu();
    EXPECT_EQ(built, QStringList{QStringLiteral("Delete")});
    EXPECT_EQ(button->size(), QSize(24, 22));
    // Closed here so that no popup is open when the holder goes out of scope.
    menu->close();
}
