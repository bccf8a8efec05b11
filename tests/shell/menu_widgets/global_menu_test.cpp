/*
 * Drives the global menu with key presses and mouse clicks and checks what opens, closes, runs and
 * holds the focus. A typical test pushes a screen with its commands or extra items, opens the menu
 * with F2, then reads rows and footer cells back from the open overlay. Animations run on a
 * virtual clock, so a test advances it before relying on a finished entrance or scroll. Commands
 * append their ids to a shared list, which shows what ran and in which order.
 */
#include "support/command_screen.h"
#include "support/shell_fixture.h"

#include "shell/dialogs/confirm_dialogs.h"
#include "shell/keyboard/key_caps_label.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/menu/command.h"
#include "shell/menu/menu_services.h"
#include "shell/menu/shortcut_entry_lookup.h"
#include "shell/menu_widgets/global_menu_button.h"
#include "shell/menu_widgets/menu_footer_cell.h"
#include "shell/menu_widgets/menu_row.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/stepper_control.h"

#include "support/qt_printers.h"
#include "support/widget_grab.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

using K = KeyCombination;

// Builds a menu command with a single key whose run appends its id to ran. The list is captured by
// reference and must outlive the command; the id is copied into the lambda, so it stays valid when
// the command is moved or copied.
Command command(const char *id, const char *label, std::optional<MenuSection> section, K key, QStringList &ran)
{
    Command c;
    c.id = QString::fromLatin1(id);
    c.label = QString::fromLatin1(label);
    c.run = [&ran, id = c.id](QWidget *) { ran << id; };
    c.activators = {key};
    c.showInMenu = true;
    c.section = section;
    return c;
}

class GlobalMenuTest : public ShellFixture {
protected:
    CommandScreen *pushCommandScreen(const QString &name, std::vector<Command> commands,
                                     std::function<std::vector<GlobalMenuItem>()> extraItems = {})
    {
        auto *screen = new CommandScreen(screenServices(), name, std::move(commands), std::move(extraItems));
        pushPage(screen);
        // Key presses go to the focus widget, so the screen needs the focus before a test presses
        // its keys.
        screen->setFocus();
        settle();
        return screen;
    }
    // Opens with F2 and lets the menu take the focus and finish its entrance.
    void openWithF2()
    {
        press(Qt::Key_F2);
        ASSERT_NE(openMenu(), nullptr);
        // Moves the virtual clock by the full reveal time, so the entrance ends without any real
        // waiting.
        clock.advance(GlobalMenuOverlay::kRevealDuration);
        settle();
    }
    // Reads the labels from the open menu in display order. The menu must be open, as openMenu()
    // is dereferenced without a check.
    QStringList rowLabels()
    {
        QStringList labels;
        for (MenuRow *row : openMenu()->rowViews())
            labels << row->label()->text();
        return labels;
    }
    QStringList footerTexts()
    {
        QStringList texts;
        for (MenuFooterCell *cell : openMenu()->footerCells())
            texts << cell->text()->text();
        return texts;
    }
    // Index of the first highlighted footer cell, or -1 when the footer has no highlight, as when
    // a row holds it.
    int highlightedFooterCell()
    {
        const auto &cells = openMenu()->footerCells();
        for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
            if (cells[i]->isHighlighted())
                return i;
        }
        return -1;
    }
    // Four commands in three sections: the first two share annotate, the others have share and
    // playback to themselves. Tests depend on this order, both for the expected row labels and for
    // reaching Save as index 1.
    std::vector<Command> chartCommands()
    {
        return {
            command("chart.edit", "Edit song", MenuSection::annotate, K::plain(Qt::Key_E), ran),
            command("chart.save", "Save", MenuSection::annotate, K::ctrl(Qt::Key_S), ran),
            command("chart.print", "Print", MenuSection::share, K::ctrl(Qt::Key_P), ran),
            command("chart.metronome", "Metronome", MenuSection::playback, K::plain(Qt::Key_M), ran),
        };
    }
    // One extra menu item that steps textSize. The callbacks change only the number and tell the
    // menu nothing, so a label with the new value means that the menu asked valueText again. The
    // lambdas hold this, so the item may not be used after the fixture is gone.
    std::vector<GlobalMenuItem> textSizeStepper()
    {
        GlobalMenuItem item;
        item.label = QStringLiteral("Text size");
        item.section = MenuSection::view;
        MenuStepperConfig stepper;
        stepper.valueText = [this] { return QString::number(textSize); };
        stepper.valueWidth = 34;
        stepper.onDecrement = [this] { --textSize; };
        stepper.onIncrement = [this] { ++textSize; };
        stepper.decrementLabel = QStringLiteral("Smaller text");
        stepper.incrementLabel = QStringLiteral("Bigger text");
        stepper.decrementKeysLabel = QStringLiteral("-");
        // The label is just the text to display; the key that triggers the increment is the plain
        // equals key set below.
        stepper.incrementKeysLabel = QStringLiteral("+");
        stepper.decrementActivators = {K::plain(Qt::Key_Minus)};
        stepper.incrementActivators = {K::plain(Qt::Key_Equal)};
        item.stepper = stepper;
        return {item};
    }

    QStringList ran;
    // The stepper test counts from this value: 28, two up and one down give 29, and a click on the
    // button gives 30.
    int textSize = 28;
};

TEST_F(GlobalMenuTest, AScreenWithoutItemsOpensWithTheShortcutsCellAndEnterChoosesIt)
{
    pushScreen(QStringLiteral("Setlist Detail"));
    openWithF2();
    EXPECT_TRUE(openMenu()->rowViews().empty());
    EXPECT_EQ(footerTexts(), QStringList{"Shortcuts"});
    EXPECT_EQ(openMenu()->hasFocus(), true) << "the menu takes the focus after its first frame";
    // No arrow key comes first, so with no rows the highlight must already stand on the footer's
    // one cell when the menu opens.
    press(Qt::Key_Return);
    EXPECT_EQ(openMenu(), nullptr);
    ASSERT_NE(openHelp(), nullptr);
    EXPECT_EQ(openHelp()->screenName(), std::optional<QString>(QStringLiteral("Setlist Detail")));
}

TEST_F(GlobalMenuTest, WithOnlyFooterItemsTheArrowsWalkTheFooter)
{
    // Band and trash are set up before the menu opens. Together they add the Deleted and Covers
    // cells to the Shortcuts cell that the previous test finds alone.
    menuServices.band.setOpener([](QWidget *) {});
    menuServices.band.setBandName(QStringLiteral("Covers"));
    menuServices.trash.setHasItems(true);
    pushScreen(QStringLiteral("Setlist Detail"));
    openWithF2();
    EXPECT_EQ(footerTexts(), (QStringList{"Deleted", "Covers", "Shortcuts"}));
    QStringList footerKeys;
    for (MenuFooterCell *cell : openMenu()->footerCells())
        footerKeys << cell->findChild<ShortcutTooltip *>()->keysLabel();
    // Deleted has no shortcut, so its tooltip carries an empty keys label.
    EXPECT_EQ(footerKeys, (QStringList{"", "Ctrl+B", "F1"}));
    EXPECT_EQ(openMenu()->findChild<QWidget *>("menuHeader")->findChild<KeyCapsLabel *>()->keysLabel(), "F2 or `") << "the menu's own keys, in its header";
    EXPECT_EQ(highlightedFooterCell(), 0);
    // With three cells the highlight goes 0, 1, 2 and a third Down wraps to 0. Left and Up then
    // both wrap back from 0 to 2.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(highlightedFooterCell(), 2);
    press(Qt::Key_Down);
    EXPECT_EQ(highlightedFooterCell(), 0);
    press(Qt::Key_Left);
    EXPECT_EQ(highlightedFooterCell(), 2) << "Left wraps within the footer";
    press(Qt::Key_Right);
    EXPECT_EQ(highlightedFooterCell(), 0);
    press(Qt::Key_Up);
    EXPECT_EQ(highlightedFooterCell(), 2);
}

TEST_F(GlobalMenuTest, F2WithADialogOpenDoesNothingAndEscClosesOnlyTheMenu)
{
    pushCommandScreen(QStringLiteral("Chart View"), chartCommands());
    // Starts empty, so the later check for false also proves that the dialog has answered at all.
    std::optional<bool> answer;
    // The coroutine reaches answer through this lambda's capture, which lives in the lambda object
    // and not in the coroutine frame. The lambda therefore needs a name and must outlive the
    // running task; a temporary would leave the capture dangling when the dialog answers.
    const auto record = [&answer](Task<bool> task) -> Task<> { answer = co_await task; };
    auto dialog = record(showKeyboardConfirmDialog(
        root.pages(), ConfirmDialogRequest{QStringLiteral("Delete?"), QStringLiteral("Delete"), QString(), nullptr, true}));
    settle();
    press(Qt::Key_F2);
    EXPECT_EQ(openMenu(), nullptr) << "the bound screen is covered";
    // The dialog is on top, so this Escape goes to it and answers false. The Escapes below reach
    // the menu instead.
    press(Qt::Key_Escape);
    EXPECT_EQ(answer, false);

    // Shift+Escape has to close the menu just as plain Escape does. The page count stays at 2,
    // which shows that the key is not passed on to the screen as well.
    for (Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        openWithF2();
        press(Qt::Key_Escape, modifiers);
        EXPECT_EQ(openMenu(), nullptr);
        EXPECT_EQ(pages().size(), 2) << "the screen stays";
    }
    openWithF2();
    press(Qt::Key_QuoteLeft);
    EXPECT_EQ(openMenu(), nullptr) << "the backquote closes it too";
}

TEST_F(GlobalMenuTest, F1AndCtrlBInsideTheMenuCloseItThenOpenTheHelpOrTheRodoDad)
{
    int rodoDad = 0;
    menuServices.band.setOpener([&](QWidget *) {
        ++rodoDad;
        // Checked inside the opener, because after the key press one could no longer tell whether
        // the menu closed before or after the call.
        EXPECT_EQ(openMenu(), nullptr) << "the menu closes first";
    });
    pushCommandScreen(QStringLiteral("Chart View"), chartCommands());
    openWithF2();
    press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(rodoDad, 1);
    EXPECT_EQ(openMenu(), nullptr);
    openWithF2();
    press(Qt::Key_F1);
    EXPECT_EQ(openMenu(), nullptr);
    ASSERT_NE(openHelp(), nullptr);
    EXPECT_EQ(openHelp()->screenName(), std::optional<QString>(QStringLiteral("Chart View")));
}

TEST_F(GlobalMenuTest, StepperKeysActWhileTheMenuStaysOpenAndEnterOnTheRowDoesNothing)
{
    // No commands, only the extra item, so the stepper is the single row and holds the highlight
    // when Enter is pressed.
    pushCommandScreen(QStringLiteral("Chart View"), {}, [this] { return textSizeStepper(); });
    openWithF2();
    ASSERT_EQ(openMenu()->rowViews().size(), 1u);
    StepperControl *stepper = openMenu()->rowViews()[0]->stepper();
    ASSERT_NE(stepper, nullptr);
    EXPECT_EQ(stepper->valueLabel()->text(), "28");
    press(Qt::Key_Equal, Qt::NoModifier);
    press(Qt::Key_Equal, Qt::NoModifier);
    press(Qt::Key_Minus, Qt::NoModifier);
    EXPECT_EQ(textSize, 29);
    ASSERT_NE(openMenu(), nullptr) << "the menu stays open";
    EXPECT_EQ(openMenu()->rowViews()[0]->stepper()->valueLabel()->text(), "29") << "showing the new value";
    // This is the pointer fetched before the key presses, so the row and its stepper must survive
    // a value change; a menu that rebuilt its rows would leave it dangling.
    QTest::mouseClick(stepper->incrementButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(textSize, 30);
    EXPECT_EQ(stepper->valueLabel()->text(), "30");
    press(Qt::Key_Return);
    EXPECT_NE(openMenu(), nullptr) << "Enter on a stepper row does nothing";
    EXPECT_EQ(textSize, 30);
}

TEST_F(GlobalMenuTest, ABoundLetterClosesTheMenuAndRunsItsCommandWhileTabDoesNothing)
{
    pushCommandScreen(QStringLiteral("Chart View"), chartCommands());
    openWithF2();
    EXPECT_EQ(rowLabels(), (QStringList{"Edit song", "Save", "Print", "Metronome"}));
    // Remembered before Tab, since the check is that the focus stays on this same widget and not
    // merely somewhere in the menu.
    QWidget *focusedInMenu = QApplication::focusWidget();
    press(Qt::Key_Tab);
    EXPECT_NE(openMenu(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), focusedInMenu) << "Tab moves no focus";
    // M is the metronome's own key, so its command runs although the highlight was never moved to
    // that row.
    press(Qt::Key_M);
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_EQ(ran, QStringList{"chart.metronome"});
    openWithF2();
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(ran, (QStringList{"chart.metronome", "chart.print"})) << "an exact key match chooses too";
}

TEST_F(GlobalMenuTest, ADisabledCommandIsMissingFromTheMenuAndHelpAndItsKeysDoNothing)
{
    bool canSave = false;
    std::vector<Command> commands = chartCommands();
    // Index 1 is Save. The predicate reads canSave by reference, so flipping the variable later
    // changes the answer without registering the command again.
    commands[1].enabledWhen = [&] { return canSave; };
    QWidget *screen = pushCommandScreen(QStringLiteral("Chart View"), commands);
    auto *field = new QLineEdit(screen);
    field->show();
    // Gives the focus to a child of the screen, so that closing the menu must restore this exact
    // widget and not just the screen.
    field->setFocus();
    settle();
    openWithF2();
    EXPECT_EQ(rowLabels(), (QStringList{"Edit song", "Print", "Metronome"}));
    press(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), field) << "the focus is back where it was";

    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ran.isEmpty()) << "the key is consumed to no effect";
    const std::vector<ShortcutEntry> entries = registry.forScreen(QStringLiteral("Chart View"));
    const auto save = std::find_if(entries.begin(), entries.end(), [](const ShortcutEntry &e) { return e.keysLabel == "Ctrl+S"; });
    // The disabled command keeps its registry entry; it is merely not listed in the help.
    ASSERT_NE(save, entries.end());
    EXPECT_FALSE(save->isListedInHelp());
    // The same key now works with no other step in between, so the predicate is asked when the key
    // is pressed.
    canSave = true;
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ran, QStringList{"chart.save"});
}

TEST_F(GlobalMenuTest, DividersStandBetweenSectionsAndThePanelSitsBelowTheTopBar)
{
    // The chart commands cover three sections and the stepper adds view as the fourth, so three
    // dividers are expected between them.
    pushCommandScreen(QStringLiteral("Chart View"), chartCommands(), [this] { return textSizeStepper(); });
    openWithF2();
    QWidget *rows = openMenu()->rowsArea()->widget();
    // Edit and Save share a section; then share, playback and view.
    EXPECT_EQ(rows->findChildren<QFrame *>(QStringLiteral("menuDivider")).size(), 3);
    const QRect panel = openMenu()->panel()->geometry();
    EXPECT_EQ(panel.top(), 50);
    EXPECT_EQ(panel.width(), 380);
    EXPECT_EQ(panel.left(), (root.width() - 380) / 2);
    EXPECT_FALSE(openMenu()->rowsArea()->verticalScrollBar()->isVisible()) << "every row fits: no scroll bar";
    for (MenuRow *row : openMenu()->rowViews()) {
        EXPECT_EQ(row->height(), MenuRow::kHeightPx);
        EXPECT_FALSE(row->label()->isElided()) << row->label()->text().toStdString();
    }
    saveWidgetGrab(root, QStringLiteral("global_menu_chart_view"));

    // Now 360 wide, less than the panel's 380. With a margin of 12 on both sides the panel runs
    // from x = 12 to 347, the last pixel inside, and it may not reach below 300 - 12 = 288.
    root.resize(360, 300);
    settle();
    const QRect narrow = openMenu()->panel()->geometry();
    EXPECT_EQ(narrow.left(), 12);
    EXPECT_EQ(narrow.right(), 360 - 12 - 1);
    EXPECT_LE(narrow.bottom(), 300 - 12);
    EXPECT_GT(openMenu()->rowsArea()->verticalScrollBar()->maximum(), 0) << "the rows scroll inside the panel";
    EXPECT_TRUE(openMenu()->rowsArea()->verticalScrollBar()->isVisible()) << "with its scroll bar";
    press(Qt::Key_Up); // from the first row to the footer's last cell
    press(Qt::Key_Up); // to the last row, below the rows' viewport
    // The scroll to the highlighted row is animated, so the bar has its final value only after the
    // clock has moved on.
    clock.advance(GlobalMenuOverlay::kHighlightScrollDuration);
    const QRect highlighted = openMenu()->rowViews().back()->geometry();
    const QScrollBar *bar = openMenu()->rowsArea()->verticalScrollBar();
    // The row's geometry is in the coordinates of the scrolled content, whose visible part starts
    // at the bar's value and is one viewport high.
    EXPECT_GE(highlighted.top(), bar->value());
    EXPECT_LE(highlighted.bottom(), bar->value() + openMenu()->rowsArea()->viewport()->height());
    saveWidgetGrab(root, QStringLiteral("global_menu_narrow"));
}

TEST_F(GlobalMenuTest, ABackdropClickClosesAndTheButtonOpens)
{
    QWidget *screen = pushScreen(QStringLiteral("Songs"));
    auto *layout = new QVBoxLayout(screen);
    auto *button = new GlobalMenuButton(menu, screen);
    layout->addWidget(button, 0, Qt::AlignTop | Qt::AlignRight);
    settle();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_NE(openMenu(), nullptr);
    clock.advance(GlobalMenuOverlay::kRevealDuration);
    // A point in the panel's corner, away from the items. The later click goes to the overlay
    // itself near its lower left corner, outside the panel, and does close the menu.
    QTest::mouseClick(openMenu()->panel(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_NE(openMenu(), nullptr) << "a click inside the panel on no item does nothing";
    QTest::mouseClick(openMenu(), Qt::LeftButton, {}, QPoint(5, root.height() - 5));
    settle();
    EXPECT_EQ(openMenu(), nullptr);
}

TEST_F(GlobalMenuTest, PinnedControlsFollowTheScreensState)
{
    QString position = QStringLiteral("1 of 3");
    ScreenShortcuts *shortcuts = nullptr;
    auto *screen = page(QStringLiteral("Chart View"));
    ScreenShortcuts::Options options;
    options.screenName = QStringLiteral("Chart View");
    // Builds a new label from the current position on each call. position is captured by
    // reference, so a refresh shows its latest text.
    options.pinnedControls = [&](QWidget *parent) { return new QLabel(position, parent); };
    shortcuts = new ScreenShortcuts(screen, std::move(options), screenServices());
    pushPage(screen);
    screen->setFocus();
    settle();
    openWithF2();
    // Looks the label up anew each time, as a refresh may replace the widget and a kept pointer
    // could go stale.
    const auto pinnedText = [&] { return openMenu()->pinnedStrip()->findChild<QLabel *>()->text(); };
    EXPECT_TRUE(openMenu()->pinnedStrip()->isVisible());
    EXPECT_EQ(pinnedText(), "1 of 3");
    position = QStringLiteral("2 of 3");
    shortcuts->refreshPinnedControls();
    settle();
    EXPECT_EQ(pinnedText(), "2 of 3");
}

} // namespace
