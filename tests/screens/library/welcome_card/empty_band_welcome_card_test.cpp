/*
 * Shows the welcome card on a page of the shell with actions that record their calls, then works
 * its three doorways by key and by click. The first and last doorway append a name to a shared
 * list; the middle one starts a coroutine that waits at a gate, so a test decides when the samples
 * are done or fail. Between starting and releasing, the tests look at the busy state and the
 * spinner. The last test measures the layout at three window sizes.
 */
#include "screens/library/welcome_card/empty_band_welcome_card.h"

#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "screens/library/tiles/library_row_highlight.h"
#include "shell/keyboard/key_caps_label.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/widgets/progress_spinner.h"

#include "support/event_loop.h"
#include "support/gate.h"
#include "support/shell_fixture.h"
#include "support/widget_grab.h"

#include <QLabel>
#include <QStringList>

namespace {

// Adds the sample songs once the test opens the gate, or fails then.
Task<> exploreSamplesWhen(Gate gate, int *runs, bool fails)
{
    // Counted before the wait, so the number tells how many runs have started, not how many
    // finished. The pointer must stay valid for that first step.
    ++*runs;
    // The gate came in by value, and releasing the test's own copy lets this one through: copies
    // share one state.
    co_await gate;
    if (fails)
        throw StateError(QStringLiteral("sample charts missing"));
}

// The card as the song list shows it, on a page of the shell with its list focused.
class EmptyBandWelcomeCardTest : public ShellFixture {
protected:
    void SetUp() override
    {
        // Goes first, since the page stack, the window and the clock used below belong to the base
        // fixture.
        ShellFixture::SetUp();
        // The actions capture the fixture and read its gate and its failure flag when they are
        // called, not now. A test can therefore set exploreFails or put in a new gate after
        // SetUp() has run.
        card = new EmptyBandWelcomeCard(EmptyBandWelcomeCard::Config{
                                            {QStringLiteral("Ctrl+N"), QStringLiteral("Ctrl+I"), QStringLiteral("Ctrl+B")},
                                            [this] { opened << QStringLiteral("new song"); },
                                            [this] { return exploreSamplesWhen(samples, &explores, exploreFails); },
                                            [this] { opened << QStringLiteral("Rodo Dad"); }},
                                        clock);
        card->setObjectName(QStringLiteral("songList"));
        pushPage(card);
        // Keys go to the focused widget, so the list needs the focus before a test presses Return
        // or an arrow.
        card->navigator()->setFocus();
        settle();
    }

    QWidget *doorway(int index) const { return card->navigator()->itemWidget(index); }
    // Looks at visibility, not at presence: the row keeps its spinner while idle too, just hidden.
    bool exploreShowsSpinner() const
    {
        auto *spinner = doorway(EmptyBandWelcomeCard::kExploreDoorway)->findChild<ProgressSpinner *>();
        return spinner->isVisible();
    }

    EmptyBandWelcomeCard *card = nullptr;
    // Holds a run back until release(). Once released it stays open, so a second run that should
    // wait needs a new Gate.
    Gate samples;
    int explores = 0;
    bool exploreFails = false;
    // The doorways opened so far, in order. Exploring is counted in explores instead and doesn't
    // appear here.
    QStringList opened;
};

TEST_F(EmptyBandWelcomeCardTest, ThreeDoorwaysWithTheirTextsKeyCapsAndTooltips)
{
    struct Door {
        const char *title;
        const char *subtitle;
        QStringList caps;
        // The same keys as the caps, joined with " / ": "Ctrl+N" and "Ctrl+I" give "Ctrl+N /
        // Ctrl+I". A doorway without a shortcut still has a tooltip, with its title and empty
        // keys.
        const char *tooltipKeys;
    };
    const Door doors[] = {
        {"Start your songbook", "Create or import your first song", {"Ctrl+N", "Ctrl+I"}, "Ctrl+N / Ctrl+I"},
        {"Explore the sample songs", "7 ready-to-play charts, including a ChordPro tour", {}, ""},
        {"Open Rodo Dad", "Back up your songbook, sync your devices, share it with your band.", {"Ctrl+B"}, "Ctrl+B"},
    };
    // Stops the test here if the count is off, because the loop below takes one row for each of
    // the three expected doors.
    ASSERT_EQ(card->navigator()->config().itemCount, 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(doors[i].title);
        QWidget *row = doorway(i);
        ASSERT_NE(row, nullptr);
        QStringList texts;
        for (QLabel *label : row->findChildren<QLabel *>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(QString::fromUtf8(doors[i].title)));
        EXPECT_TRUE(texts.contains(QString::fromUtf8(doors[i].subtitle)));
        // Compared as a list, so the order of the caps counts. findChildren() returns them in the
        // order they became children of the row.
        QStringList caps;
        for (KeyCapsLabel *label : row->findChildren<KeyCapsLabel *>())
            caps << label->keysLabel();
        EXPECT_EQ(caps, doors[i].caps);
        auto *tooltip = row->findChild<ShortcutTooltip *>();
        ASSERT_NE(tooltip, nullptr);
        EXPECT_EQ(tooltip->message(), doors[i].title);
        EXPECT_EQ(tooltip->keysLabel(), doors[i].tooltipKeys);
    }
    QStringList lines;
    for (QLabel *label : card->findChildren<QLabel *>())
        lines << label->text();
    EXPECT_TRUE(lines.contains("Your songbook starts here"));
    EXPECT_TRUE(lines.contains("Offline-first. On this device. Yours forever."));
    EXPECT_TRUE(lines.contains("OnSong and SongbookPro files import as-is (Ctrl+I)."));
    EXPECT_TRUE(lines.contains("Tip: paste any chart from Ultimate Guitar or Genius into a new song - StageQuire converts it "
                               "automatically."));
}

TEST_F(EmptyBandWelcomeCardTest, ArrowsMoveTheHighlightAndEnterOrAClickOpensTheDoorway)
{
    EXPECT_TRUE(doorway(0)->findChild<LibraryRowHighlight *>()->highlighted());
    press(Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{"new song"});
    // Two steps take the highlight from 0 to 2, over the explore row. Passing over it must not
    // start it, which the count of 0 at the end confirms.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_FALSE(doorway(0)->findChild<LibraryRowHighlight *>()->highlighted());
    EXPECT_TRUE(doorway(2)->findChild<LibraryRowHighlight *>()->showsBorder()) << "highlighted in the focused list";
    press(Qt::Key_Return);
    EXPECT_EQ(opened, (QStringList{"new song", "Rodo Dad"}));

    // The highlight is on row 2 at this point, so the click has to move it to 0 as well as open
    // the doorway.
    QTest::mouseClick(doorway(0), Qt::LeftButton);
    settle();
    EXPECT_EQ(opened, (QStringList{"new song", "Rodo Dad", "new song"}));
    EXPECT_EQ(card->navigator()->selectedIndex(), 0) << "the click moved the highlight";
    EXPECT_EQ(explores, 0);
}

TEST_F(EmptyBandWelcomeCardTest, ExploringTwiceAddsTheSamplesOnceWithTheSpinnerMeanwhile)
{
    QTest::mouseClick(doorway(EmptyBandWelcomeCard::kExploreDoorway), Qt::LeftButton);
    settle();
    EXPECT_TRUE(card->isBusy());
    EXPECT_TRUE(exploreShowsSpinner());
    saveWidgetGrab(root, QStringLiteral("empty_band_welcome_card_busy"));
    press(Qt::Key_Return); // the click left the highlight on the explore row
    QTest::mouseClick(doorway(EmptyBandWelcomeCard::kExploreDoorway), Qt::LeftButton);
    settle();
    EXPECT_EQ(explores, 1) << "a second activation while the first runs is ignored";

    samples.release();
    settle();
    EXPECT_FALSE(card->isBusy());
    EXPECT_FALSE(exploreShowsSpinner());
    // Still 1 after the release: the activations made while busy were dropped, not queued for
    // later.
    EXPECT_EQ(explores, 1);
}

TEST_F(EmptyBandWelcomeCardTest, AFailingExploreClearsTheSpinnerAndPassesTheFailureOn)
{
    exploreFails = true;
    // Activated directly, to hold the task and see its exception. The spinner is checked without
    // settling, so the card must turn busy within this call.
    OwnedTask<> activation = card->activate(EmptyBandWelcomeCard::kExploreDoorway);
    EXPECT_TRUE(exploreShowsSpinner());
    // Released before the await, which would otherwise wait at a closed gate.
    samples.release();
    EXPECT_THROW(awaitTask(plainTask(std::move(activation))), StateError);
    EXPECT_FALSE(card->isBusy());
    EXPECT_FALSE(exploreShowsSpinner());

    // From the list, the failure reaches the application's handler of unobserved errors.
    QStringList unhandled;
    // The hook writes to a local list by reference, so it may not stay installed beyond this test.
    const UnhandledErrorHook previous = setUnhandledErrorHook(
        [&](const QString &, std::exception_ptr error) { unhandled << describeException(error); });
    // The first gate is already open and would let the second run through at once.
    samples = Gate();
    card->navigator()->select(EmptyBandWelcomeCard::kExploreDoorway);
    press(Qt::Key_Return);
    samples.release();
    settle();
    // Put back before the assertion below, which leaves the test when it fails and would leave the
    // hook behind.
    setUnhandledErrorHook(previous);
    ASSERT_EQ(unhandled.size(), 1);
    EXPECT_TRUE(unhandled[0].contains(QStringLiteral("sample charts missing")));
    EXPECT_FALSE(card->isBusy()) << "the card stays usable";
    // One run from the direct call and one from the list.
    EXPECT_EQ(explores, 2);
}

TEST_F(EmptyBandWelcomeCardTest, TheColumnStaysWithinItsWidthAndTheWindow)
{
    for (const QSize window : {QSize(1000, 700), QSize(480, 640), QSize(360, 480)}) {
        SCOPED_TRACE(window.width());
        root.resize(window);
        // Each level of nested layouts hears of a new height one posted event after the one inside it.
        for (int level = 0; level < 3; ++level)
            settle();
        KeyboardListNavigator *list = card->navigator();
        EXPECT_LE(list->width(), EmptyBandWelcomeCard::kMaxWidthPx);
        // Measured in the viewport's coordinates, so that a list sticking out on the left shows up
        // as a negative value.
        const QRect listInCard(list->mapTo(card->viewport(), QPoint()), list->size());
        EXPECT_GE(listInCard.left(), 0);
        // QRect::right() is left + width - 1: a list that fills a viewport 360 wide from 0 ends at
        // 359.
        EXPECT_LE(listInCard.right(), card->viewport()->width()) << "no sideways scrolling";
        for (int i = 0; i < 3; ++i) {
            QWidget *row = doorway(i);
            EXPECT_LE(row->width(), list->width());
            // Whole within the list's viewport, and the list whole within the column.
            EXPECT_LE(row->geometry().bottom(), row->parentWidget()->height()) << "row " << i;
            // Maps the row's lower edge into the list, which covers any widgets between the two.
            EXPECT_LE(row->mapTo(list, QPoint(0, row->height())).y(), list->height()) << "row " << i;
            for (KeyCapsLabel *caps : row->findChildren<KeyCapsLabel *>())
                EXPECT_LE(caps->mapTo(row, QPoint(caps->width(), 0)).x(), row->width()) << "key caps inside the row";
        }
        saveWidgetGrab(root, QStringLiteral("empty_band_welcome_card_%1").arg(window.width()));
    }
}

} // namespace
