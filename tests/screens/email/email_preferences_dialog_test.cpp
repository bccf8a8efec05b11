/*
 * Checks the email preferences dialog against a fake consent store: while the choice loads, once
 * it has loaded, without a store, and when a read or a write fails. Tests open the dialog through
 * a coroutine that sets a flag when the dialog's task ends, so closing is checked apart from the
 * widget's disappearance. Reads can be held and writes are completed by the test, which keeps the
 * states in between visible. The write queue belongs to the fixture, so queued writes outlast a
 * closed dialog.
 */
#include "screens/email/email_preferences_dialog.h"

#include "common/async/serial_queue.h"
#include "shell/dialogs/alert_dialog.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/dense_checkbox_row.h"
#include "shell/widgets/progress_spinner.h"

#include "fakes/fake_marketing_consent_store.h"
#include "support/shell_fixture.h"
#include "support/widget_grab.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

Task<> showPreferencesAndNote(ModalLayerHost &host, Clock &clock, MarketingConsentStore *store, SerialQueue &writes,
                              bool *closed)
{
    // The flag is set after the await, so it stays false for as long as the dialog's task runs. It
    // is written through a pointer and must outlive this coroutine.
    co_await showEmailPreferencesDialog(host, clock, store, QStringLiteral("uid-7"), writes);
    *closed = true;
}

class EmailPreferencesDialogTest : public ShellFixture {
protected:
    void open(MarketingConsentStore *consent)
    {
        // Assigning replaces the task of an earlier dialog. A test that opens a second one closes
        // the first and resets closed beforehand, or the flag would still be true from the first.
        shown = showPreferencesAndNote(pages(), clock, consent, consentWrites, &closed);
        settle();
        ASSERT_NE(dialog(), nullptr);
    }
    EmailPreferencesDialog *dialog() const { return root.findChild<EmailPreferencesDialog *>(); }
    QLabel *errorText() const { return dialog()->findChild<QLabel *>(QStringLiteral("emailPreferencesError")); }
    bool showsSpinner() const { return dialog()->findChild<ProgressSpinner *>()->isVisible(); }
    void clickClose()
    {
        for (QPushButton *button : root.findChild<AlertDialogPanel *>()->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Close"))
                QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    FakeMarketingConsentStore store;
    SerialQueue consentWrites;
    bool closed = false;
    // Declared last, so it is destroyed first, while the store, the queue and the flag its
    // coroutine refers to still exist.
    Task<> shown;
};

TEST_F(EmailPreferencesDialogTest, WithoutAStoreOnlyTheNoticeAndClose)
{
    open(nullptr);
    EXPECT_TRUE(errorText()->isVisible());
    EXPECT_EQ(errorText()->text(), "Email preferences aren't available right now.");
    EXPECT_EQ(errorText()->foregroundRole(), QPalette::BrightText) << "the theme's error colour";
    EXPECT_FALSE(dialog()->checkboxRow()->isVisible());
    saveWidgetGrab(root, QStringLiteral("email_preferences_no_store"));
    clickClose();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(closed);
}

TEST_F(EmailPreferencesDialogTest, LoadsTheChoiceThenEachClickShowsAndWritesIt)
{
    store.holdReads = true;
    open(&store);
    EXPECT_TRUE(showsSpinner());
    EXPECT_FALSE(dialog()->checkboxRow()->isVisible());
    saveWidgetGrab(root, QStringLiteral("email_preferences_loading"));
    store.releaseReads();
    settle();
    DenseCheckboxRow *row = dialog()->checkboxRow();
    ASSERT_TRUE(row->isVisible());
    EXPECT_FALSE(row->value()) << "a user who never chose sees the box unchecked";
    EXPECT_TRUE(row->isEnabled());
    EXPECT_EQ(row->findChild<ShortcutTooltip *>()->message(), "Receive marketing emails");
    QStringList texts;
    for (QLabel *label : row->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Occasional product news - no spam, unsubscribe anytime"));
    EXPECT_EQ(root.findChild<AlertDialogPanel *>()->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(),
              "Email preferences");
    saveWidgetGrab(root, QStringLiteral("email_preferences"));

    // Tick, then untick before the first write has completed: the row follows both clicks and ends
    // unticked, while the queue has started just the write of true.
    QTest::mouseClick(row->checkBox(), Qt::LeftButton);
    QTest::mouseClick(row->checkBox(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(row->value());
    EXPECT_EQ(store.writesStarted, QList<bool>{true}) << "the untick waits for the tick's write";
    // Closing with one write in flight and one queued must lose neither. Completing the first lets
    // the second start, and the order true, false leaves the user's last choice in force.
    clickClose();
    EXPECT_TRUE(closed);
    store.completeNextWrite();
    settle();
    store.completeNextWrite();
    settle();
    EXPECT_EQ(store.writesEnded, (QList<bool>{true, false}));
}

TEST_F(EmailPreferencesDialogTest, AFailedWriteShowsItsErrorUnderTheSwitchPutBack)
{
    open(&store);
    DenseCheckboxRow *row = dialog()->checkboxRow();
    auto *saveError = dialog()->findChild<QLabel *>(QStringLiteral("emailPreferencesSaveError"));
    EXPECT_FALSE(saveError->isVisible());
    // Set after the dialog has loaded, so that it is the click's write that fails. The row goes
    // from unticked to ticked and back once the failure arrives.
    store.writeError = QStringLiteral("PERMISSION_DENIED: not yours");
    QTest::mouseClick(row->checkBox(), Qt::LeftButton);
    store.completeNextWrite();
    settle();
    EXPECT_FALSE(row->value()) << "the switch shows what the server still holds";
    ASSERT_TRUE(saveError->isVisible());
    EXPECT_EQ(saveError->text(), "Could not save email preferences: PERMISSION_DENIED: not yours");
    EXPECT_TRUE(row->isVisible());
    // heightForWidth() gives the height the wrapped text needs at the label's present width; a
    // lower label would clip it.
    EXPECT_GE(saveError->height(), saveError->heightForWidth(saveError->width())) << "the message is not cut";
    saveWidgetGrab(root, QStringLiteral("email_preferences_save_failed"));
    clickClose();
    EXPECT_TRUE(closed);
}

TEST_F(EmailPreferencesDialogTest, AFailedReadShowsItsErrorAndClosingWhileLoadingLeavesNothing)
{
    store.readError = QStringLiteral("PERMISSION_DENIED");
    open(&store);
    EXPECT_EQ(errorText()->text(), "Could not load email preferences: PERMISSION_DENIED");
    EXPECT_FALSE(dialog()->checkboxRow()->isVisible());
    press(Qt::Key_Escape);
    EXPECT_TRUE(closed);

    // In the second round the read is still held when Escape closes the dialog. Its result then
    // arrives with no dialog to receive it, and must not bring one back.
    closed = false;
    store.readError.reset();
    store.holdReads = true;
    open(&store);
    press(Qt::Key_Escape);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(closed);
    store.releaseReads();
    settle();
    EXPECT_EQ(root.findChild<EmailPreferencesDialog *>(), nullptr);
}

} // namespace
