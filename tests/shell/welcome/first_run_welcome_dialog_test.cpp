/*
 * Opens the first-run welcome over a preparation that the test holds back with a gate, and watches
 * the dialog go from idle to busy to closed. Starting the tour only makes it busy; it closes once
 * the preparation has also ended, whether that succeeded or threw. The fixture's open starts the
 * coroutine chain, release lets the preparation finish, and settle must follow before the result
 * is read. The closed flag shows that the awaited call returned, and the log sink catches what was
 * written on the way.
 */
#include "shell/welcome/first_run_welcome_dialog.h"

#include "common/errors.h"
#include "common/log.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/brand_wordmark.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/progress_spinner.h"

#include "support/gate.h"
#include "support/shell_fixture.h"
#include "support/widget_grab.h"

#include <QLabel>
#include <QStringList>

namespace {

// A preparation that ends, or fails, when the test opens the gate.
Task<> welcomePreparation(Gate gate, bool fails)
{
    // The throw comes after the wait, so a failure arrives when the test chooses and not while the
    // dialog opens.
    co_await gate;
    if (fails)
        throw StateError(QStringLiteral("tour assets missing"));
}

// Sets closed only if the dialog's task returns normally; an exception passed on by it would leave
// the flag false. The host, the clock and the flag must outlive this coroutine.
Task<> showWelcomeAndNote(ModalLayerHost &host, Clock &clock, Task<> preparation, bool *closed)
{
    co_await showFirstRunWelcomeDialog(host, clock, std::move(preparation));
    *closed = true;
}

class FirstRunWelcomeDialogTest : public ShellFixture {
protected:
    // Reads the current gate, so a test that wants a new one must assign it first. No earlier
    // welcome may still be open, or dialog() could find that one.
    void open(bool fails = false)
    {
        closed = false;
        // The task is kept in a member so that the coroutine lives on after open returns.
        shown = showWelcomeAndNote(pages(), clock, welcomePreparation(preparation, fails), &closed);
        settle();
        ASSERT_NE(dialog(), nullptr);
    }
    FirstRunWelcomeDialog *dialog() const { return root.findChild<FirstRunWelcomeDialog *>(); }
    // Needs an open dialog; the spinner exists while idle too and is merely not visible.
    bool showsSpinner() const { return dialog()->findChild<ProgressSpinner *>()->isVisible(); }

    Gate preparation;
    bool closed = false;
    Task<> shown;
    QStringList logged;
    // Declared after the list it writes to, so it is destroyed first.
    ScopedLogSink sink{[this](LogChannel, const QString &line) { logged << line; }};
};

TEST_F(FirstRunWelcomeDialogTest, EnterEscAndTheButtonEachStartAndTheDialogClosesOnlyWhenThePreparationEnds)
{
    struct Trigger {
        const char *name;
        std::function<void()> fire;
    };
    const std::vector<Trigger> triggers = {
        {"Enter", [this] { press(Qt::Key_Return); }},
        {"Esc", [this] { press(Qt::Key_Escape); }},
        {"the tour button", [this] {
             QTest::mouseClick(dialog()->tourButton(), Qt::LeftButton);
             settle();
         }},
    };
    for (const Trigger &trigger : triggers) {
        SCOPED_TRACE(trigger.name);
        // Each round needs an unopened gate, or the preparation would end at once and the busy
        // state could not be seen.
        preparation = Gate();
        open();
        clickBarrier();
        ASSERT_NE(dialog(), nullptr) << "a click outside does not close the welcome";
        EXPECT_FALSE(dialog()->isBusy());
        EXPECT_FALSE(showsSpinner());

        trigger.fire();
        ASSERT_NE(dialog(), nullptr);
        EXPECT_TRUE(dialog()->isBusy());
        EXPECT_TRUE(showsSpinner());
        // All three triggers fire again, the one already used included. The button's trigger looks
        // the dialog up, so this also relies on it staying open.
        for (const Trigger &again : triggers)
            again.fire();
        EXPECT_NE(dialog(), nullptr) << "further presses change nothing while the library is prepared";
        EXPECT_FALSE(closed);

        preparation.release();
        settle();
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_TRUE(closed);
        // The sink has gathered lines since the fixture was built, so this covers the earlier
        // rounds too.
        EXPECT_TRUE(logged.isEmpty()) << logged.join('\n').toStdString();
    }
}

// The error must stop inside the welcome: closed becomes true only because the awaited call
// returns instead of throwing.
TEST_F(FirstRunWelcomeDialogTest, AFailedPreparationIsLoggedAndTheDialogClosesAllTheSame)
{
    open(true);
    press(Qt::Key_Return);
    preparation.release();
    settle();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(closed);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith(QStringLiteral("First-run Tour seed failed: "))) << logged[0].toStdString();
    EXPECT_TRUE(logged[0].contains(QStringLiteral("tour assets missing")));
}

TEST_F(FirstRunWelcomeDialogTest, ShowsTheWordmarkTheFixedParagraphsAndTheTourButtonWhole)
{
    // One wide and one narrow window; the size is set before the dialog opens, so it is laid out
    // for that width from the start.
    for (const QSize window : {QSize(1000, 700), QSize(480, 640)}) {
        SCOPED_TRACE(window.width());
        root.resize(window);
        preparation = Gate();
        open();
        FirstRunWelcomeDialog *welcome = dialog();
        EXPECT_EQ(welcome->findChild<BrandWordmark *>()->accessibleName(), "Welcome to StageQuire");
        QStringList paragraphs;
        for (QLabel *label : welcome->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                paragraphs << label->text();
        // The list is compared in child order, so the order of the paragraphs counts as well as
        // their text. The extra parentheses keep the macro from splitting the list at its commas.
        EXPECT_EQ(paragraphs, (QStringList{"We created <b>14 sample songs</b> and <b>2 setlists</b> to explore.",
                                           "Set 1: <b>StageQuire Features</b><br>Set 2: <b>ChordPro Tour</b>",
                                           "Explore the songs, then open <b>Rodo Dad</b> (top left) to switch or create "
                                           "your own bands."}));
        QPushButton *button = welcome->tourButton();
        EXPECT_EQ(button->height(), FirstRunWelcomeDialog::kTourButtonHeightPx);
        EXPECT_LE(button->width(), FirstRunWelcomeDialog::kContentMaxWidthPx);
        EXPECT_FALSE(welcome->findChild<ElidedLabel *>(QStringLiteral("welcomeTourLabel"))->isElided());
        // The dialog's corner is mapped into root's coordinates first, since its own geometry is
        // relative to its parent.
        EXPECT_TRUE(QRect(QPoint(), root.size()).contains(QRect(welcome->mapTo(&root, QPoint()), welcome->size())))
            << "the dialog fits the window";
        auto *tooltip = button->findChild<ShortcutTooltip *>();
        ASSERT_NE(tooltip, nullptr);
        EXPECT_EQ(tooltip->message(), "Explore StageQuire");
        EXPECT_EQ(tooltip->keysLabel(), "Enter");
        saveWidgetGrab(root, QStringLiteral("first_run_welcome_%1").arg(window.width()));
        // The key starts the tour while the gate is still shut, so the second picture shows the
        // busy state. Releasing it afterwards closes the dialog before the next size.
        press(Qt::Key_Return);
        saveWidgetGrab(root, QStringLiteral("first_run_welcome_busy_%1").arg(window.width()));
        preparation.release();
        settle();
    }
}

} // namespace
