/*
 * Runs the cloud backup dialog on the shell over a test library whose store can be planted with
 * snapshots and inspected afterwards. The fixture starts the dialog as a task, waits until its
 * model has loaded, and then acts through buttons and keys. Results are read back from the visible
 * labels, the model's state, the store's contents and the flag that is set when the dialog's task
 * ends. Work in the dialog is asynchronous, so a test must wait for a notice, a row or that flag
 * before it checks the outcome.
 */
#include "screens/backup/cloud_backup_dialog.h"

#include "backup/backup_library.h"
#include "data/repository/pdf_chart_repository.h"
#include "data/repository/repositories.h"
#include "data/repository/song_art_repository.h"
#include "shell/dialogs/alert_dialog.h"
#include "shell/widgets/elided_label.h"
#include "support/shell_fixture.h"
#include "support/wait_until.h"
#include "support/widget_grab.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

namespace {

// Planted snapshots, direct backups and the dialog share this user, so they all meet at the same
// object paths in the store.
const QString kBackupUser = QStringLiteral("U");

// The services are taken by value so that they live in the coroutine's frame while the dialog is
// up. The flag turns true only after the dialog's task has finished, and what it points to must
// outlive this task.
Task<> showBackupAndNote(CloudBackupDialogServices services, bool *closed)
{
    Task<> showing = showCloudBackupDialog(services, kBackupUser);
    co_await showing;
    *closed = true;
}

// The device id is the name plus "-id", so the snapshot counts as another device's. The age is
// qint64 because the milliseconds outgrow 32 bits: 960 hours times 3'600'000 is 3'456'000'000.
DeviceSnapshotSummary otherSnapshot(const QString &slot, const QString &name, qint64 ageHours, int songs, qint64 nowMillis)
{
    LibraryBackupSummary library;
    library.bandNames = {QStringLiteral("Wedding band"), QStringLiteral("Duo")};
    library.songCount = songs;
    return DeviceSnapshotSummary{slot, name + QStringLiteral("-id"), name, QDateTime::fromMSecsSinceEpoch(nowMillis - ageHours * 3'600'000, Qt::UTC),
                                 library};
}

class CloudBackupDialogTest : public ShellFixture {
protected:
    // A test may end with the dialog still open. Escape closes it while the library and the shell
    // it works on still exist.
    void TearDown() override
    {
        if (dialog() != nullptr)
            press(Qt::Key_Escape);
        ShellFixture::TearDown();
    }

    // May be called again in one test once the earlier dialog has been closed, since it resets the
    // flag and replaces the task. The model loads asynchronously, so rows and lines are worth
    // reading only after loading turns false.
    void open()
    {
        closed = false;
        shown = showBackupAndNote(CloudBackupDialogServices{pages(), root.messages(), library.clock, library.service}, &closed);
        settle();
        ASSERT_NE(dialog(), nullptr);
        ASSERT_TRUE(processEventsUntil([this] { return !dialog()->model().state().value().loading; }));
        settle();
    }

    // Looked up afresh on each call, so it turns null once the dialog is gone; the waits below
    // depend on that.
    CloudBackupDialog *dialog() const { return root.findChild<CloudBackupDialog *>(); }
    // The lines the dialog shows now, top to bottom.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (QLabel *label : dialog()->findChildren<QLabel *>())
            if (label->isVisible() && !label->text().isEmpty())
                texts << label->text();
        return texts;
    }
    // Finds a row by the slot id it carries as a property. Null means that the slot is not listed,
    // which is how a test sees that a removal is done.
    QWidget *row(const QString &slot) const
    {
        for (QWidget *row : dialog()->findChildren<QWidget *>(QStringLiteral("snapshotRow")))
            if (row->property("slotId").toString() == slot)
                return row;
        return nullptr;
    }
    // The assertions leave only this helper, not the calling test. Settling afterwards lets a
    // route opened by the click come up before the next key press.
    void click(QAbstractButton *button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        button->click();
        settle();
    }
    // Both steps of the destructive confirmation, answered yes.
    void confirmTwice()
    {
        press(Qt::Key_Return);
        press(Qt::Key_Y);
    }
    // Stops waiting when the dialog disappears too, as there is no model left to ask; the result
    // is then empty, as it is when the wait runs out. A notice already standing ends the wait at
    // once.
    std::optional<CloudBackupDialogModel::Notice> waitForNotice()
    {
        processEventsUntil([this] { return dialog() == nullptr || dialog()->model().state().value().notice.has_value(); });
        settle();
        return dialog() != nullptr ? dialog()->model().state().value().notice : std::nullopt;
    }
    // Uses the account slot, the one this device's own backup goes to, so backing up here would
    // replace it. The time comes from the library's clock, which makes it two hours old for the
    // dialog as well.
    void plantOtherDevice(int songs)
    {
        library.store.plant(kBackupUser, otherSnapshot(kAccountSlot, QStringLiteral("Studio Mac"), 2, songs, library.clock.nowUtcMillis()),
                            "their snapshot");
    }

    // Members are destroyed in reverse order, so the task goes first, before the flag it writes
    // and the library its services refer to.
    BackupLibrary library;
    bool closed = false;
    Task<> shown;
};

} // namespace

TEST_F(CloudBackupDialogTest, ReplacingAnotherDevicesBackupAsksFirstAndDecliningChangesNothing)
{
    library.songs(library.band(QStringLiteral("Garage")), 2);
    plantOtherDevice(9);
    open();
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("Your backup currently protects \"Studio Mac\" - 9 songs.")));

    click(dialog()->backUpButton());
    QWidget *asking = topRoute();
    ASSERT_NE(asking->findChild<QLabel *>(QStringLiteral("dialogTitle")), nullptr);
    EXPECT_EQ(asking->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(), QStringLiteral("Replace the backup for \"Studio Mac\"?"));
    // Escape declines the question only. The dialog stays, nothing is uploaded and the model is
    // not left busy, so the same button can be clicked again below.
    press(Qt::Key_Escape);
    EXPECT_EQ(library.store.uploads, 0);
    EXPECT_FALSE(dialog()->model().state().value().busy);

    click(dialog()->backUpButton());
    confirmTwice();
    const std::optional<CloudBackupDialogModel::Notice> notice = waitForNotice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, QStringLiteral("Backup saved to the cloud."));
    EXPECT_FALSE(notice->error);
    EXPECT_EQ(library.store.uploads, 1);
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("Last backup from this device: just now.")));
}

TEST_F(CloudBackupDialogTest, AnEmptyBackupOfAnotherDeviceIsReplacedWithoutAsking)
{
    library.songs(library.band(QStringLiteral("Garage")), 1);
    // With no songs in the other backup there is nothing to lose, so no question comes up. If one
    // did, nobody would answer it and the notice would not arrive.
    plantOtherDevice(0);
    open();
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("This device has never been backed up.")));
    click(dialog()->backUpButton());
    EXPECT_EQ(waitForNotice()->text, QStringLiteral("Backup saved to the cloud."));
}

TEST_F(CloudBackupDialogTest, TheCoverageLinesFollowTheBandsOnThisDevice)
{
    library.songs(library.band(QStringLiteral("Garage")), 3);
    open();
    EXPECT_EQ(shownTexts().filter(QStringLiteral("Includes ")),
              QStringList{QStringLiteral("Includes 3 songs, 0 setlists, and 0 notes across 1 band on this device.")});
    press(Qt::Key_Escape);

    // A band with a code counts as synced. Its 4 songs stay out of the snapshot line, which still
    // tells of the 3 local ones, and the two sync lines take the place of the "Includes" line.
    library.songs(library.band(QStringLiteral("Synced"), QStringLiteral("ABC123")), 4);
    open();
    const QStringList texts = shownTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Your 1 synced band is already protected by sync.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("This snapshot covers your local-only band (3 songs).")));
    EXPECT_TRUE(texts.filter(QStringLiteral("Includes ")).isEmpty());
}

TEST_F(CloudBackupDialogTest, OnlyALegacyRowCanBeRemovedAndRemovingItAsksFirst)
{
    plantOtherDevice(4);
    // Any slot other than the account slot makes a legacy row. This one is 24 * 40 = 960 hours
    // old, which is 40 days.
    library.store.plant(kBackupUser, otherSnapshot(QStringLiteral("old-mac"), QStringLiteral("Old iMac"), 24 * 40, 12, library.clock.nowUtcMillis()),
                        "old");
    open();
    ASSERT_NE(row(kAccountSlot), nullptr);
    EXPECT_EQ(row(kAccountSlot)->findChild<QAbstractButton *>(QStringLiteral("removeSnapshot")), nullptr);
    EXPECT_NE(row(kAccountSlot)->findChild<QAbstractButton *>(QStringLiteral("restoreSnapshot")), nullptr);
    ASSERT_NE(row(QStringLiteral("old-mac")), nullptr);
    EXPECT_NE(row(QStringLiteral("old-mac"))->findChild<QAbstractButton *>(QStringLiteral("restoreSnapshot")), nullptr);

    click(row(QStringLiteral("old-mac"))->findChild<QAbstractButton *>(QStringLiteral("removeSnapshot")));
    EXPECT_EQ(topRoute()->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(), QStringLiteral("Remove the old backup from \"Old iMac\"?"));
    confirmTwice();
    // Waits for both signs: the row must be gone and the model idle, so that the notice is checked
    // after the whole removal has ended.
    ASSERT_TRUE(processEventsUntil([this] { return row(QStringLiteral("old-mac")) == nullptr && !dialog()->model().state().value().busy; }));
    EXPECT_NE(row(kAccountSlot), nullptr);
    EXPECT_FALSE(dialog()->model().state().value().notice) << "a removal has no success notice";
}

TEST_F(CloudBackupDialogTest, AFailedRestoreStaysInTheDialogAndASuccessfulOneClosesIt)
{
    const Band garage = library.band(QStringLiteral("Garage"));
    library.songs(garage, 2);
    awaitTask(library.service.backUpNow(kBackupUser));
    // Keeps the real bytes and puts an empty object in their place. The row is still listed, so
    // the restore can be started and fails only at the download.
    const QByteArray snapshot = library.store.objects.value(objectPath(kBackupUser, kAccountSlot));
    library.store.objects.insert(objectPath(kBackupUser, kAccountSlot), QByteArray());
    open();

    click(row(kAccountSlot)->findChild<QAbstractButton *>(QStringLiteral("restoreSnapshot")));
    confirmTwice();
    const std::optional<CloudBackupDialogModel::Notice> failed = waitForNotice();
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->error);
    EXPECT_EQ(failed->text, QStringLiteral("Restore failed: The backup could not be downloaded - the cloud copy arrived empty. "
                                           "Nothing on this device was changed."));
    EXPECT_FALSE(closed);

    library.store.objects.insert(objectPath(kBackupUser, kAccountSlot), snapshot);
    click(row(kAccountSlot)->findChild<QAbstractButton *>(QStringLiteral("restoreSnapshot")));
    confirmTwice();
    // Waits for the flag and not for a notice, because success closes the dialog; the message
    // therefore appears in the shell.
    ASSERT_TRUE(processEventsUntil([this] { return closed; }));
    EXPECT_TRUE(root.messages().currentText().startsWith(QStringLiteral("Library restored. Safety copy saved to ")));
}

TEST_F(CloudBackupDialogTest, ABlankNameChangesNothingAndATrimmedOneIsSaved)
{
    open();
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("This device: Gig-Laptop")));
    click(dialog()->findChild<QAbstractButton *>(QStringLiteral("renameDevice")));
    // One field serves all the renames of this test, so the pointer stays good and its visibility
    // tells whether a rename is under way.
    auto *field = dialog()->findChild<QLineEdit *>(QStringLiteral("deviceNameField"));
    ASSERT_TRUE(field->isVisible());
    EXPECT_EQ(field->selectedText(), QStringLiteral("Gig-Laptop"));
    // Three spaces trim to nothing, which ends the rename and leaves the stored name as it was.
    field->setText(QStringLiteral("   "));
    press(Qt::Key_Return);
    EXPECT_FALSE(field->isVisible());
    EXPECT_NE(dialog(), nullptr) << "Enter in the field does not close the dialog";
    EXPECT_EQ(awaitTask(library.device.name()), QStringLiteral("Gig-Laptop"));

    click(dialog()->findChild<QAbstractButton *>(QStringLiteral("renameDevice")));
    field->setText(QStringLiteral("  Tour laptop "));
    press(Qt::Key_Return);
    // The label changes only after the save has run, so the test waits for it before it reads the
    // stored name.
    ASSERT_TRUE(processEventsUntil([this] { return shownTexts().contains(QStringLiteral("This device: Tour laptop")); }));
    EXPECT_EQ(awaitTask(library.device.name()), QStringLiteral("Tour laptop"));

    click(dialog()->findChild<QAbstractButton *>(QStringLiteral("renameDevice")));
    press(Qt::Key_Escape);
    EXPECT_FALSE(field->isVisible());
    EXPECT_NE(dialog(), nullptr) << "Esc in the field only ends the rename";
}

TEST_F(CloudBackupDialogTest, WithOldBackupsAndPdfChartsTheContentScrollsInsideANarrowWindow)
{
    const Band garage = library.band(QStringLiteral("Garage"));
    library.songs(garage, 3);
    const Song song =
        awaitTask(library.repositories.songs().create({.bandId = garage.id(),
                                                       .updatedBy = QStringLiteral("local-user"),
                                                       .details = {.title = QStringLiteral("PDF one"), .artist = QString()}}));
    awaitTask(library.repositories.pdfCharts().upsert(1024, QStringLiteral("pdf one.pdf"), song.id()));
    plantOtherDevice(40);
    // Four legacy rows, 10 to 13 days old with 20 to 23 songs, join the account slot's row to make
    // the 5 rows expected below.
    for (int i = 0; i < 4; ++i)
        library.store.plant(kBackupUser,
                            otherSnapshot(QStringLiteral("legacy-%1").arg(i), QStringLiteral("Rehearsal PC %1").arg(i), 24 * (10 + i), 20 + i,
                                          library.clock.nowUtcMillis()),
                            "old");
    struct Size {
        const char *name;
        QSize window;
    };
    for (const Size &size : {Size{"normal", QSize(1000, 700)}, Size{"narrow", QSize(480, 560)}}) {
        SCOPED_TRACE(size.name);
        // The window gets its size before the dialog opens, so the dialog is laid out for that
        // size from the start.
        root.resize(size.window);
        settle();
        open();
        EXPECT_NE(dialog()->findChild<QFrame *>(QStringLiteral("excludedPanel")), nullptr);
        EXPECT_NE(dialog()->findChild<QFrame *>(QStringLiteral("replacedPanel")), nullptr);
        QWidget *panel = topRoute();
        EXPECT_LE(panel->height(), size.window.height()) << "the dialog fits the window; its content scrolls";
        auto *scroll = dialog()->findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
        QWidget *content = scroll->widget();
        const QList<QWidget *> rows = dialog()->findChildren<QWidget *>(QStringLiteral("snapshotRow"));
        EXPECT_EQ(rows.size(), 5);
        for (QWidget *row : rows) {
            EXPECT_TRUE(row->isVisible());
            // Maps the row's lower edge into the content's coordinates; a value beyond the
            // content's height would mean a row that scrolling cannot fully reach.
            EXPECT_LE(row->mapTo(content, QPoint(0, row->height())).y(), content->height()) << "every row is laid out inside the content";
            EXPECT_LE(row->mapTo(scroll->viewport(), QPoint(row->width(), 0)).x(), scroll->viewport()->width()) << "no row is cut at the right";
        }
        for (const char *panelName : {"excludedPanel", "replacedPanel"}) {
            auto *panelFrame = dialog()->findChild<QFrame *>(QString::fromLatin1(panelName));
            EXPECT_LE(panelFrame->mapTo(scroll->viewport(), QPoint(panelFrame->width(), 0)).x(), scroll->viewport()->width()) << panelName;
        }
        // Short content must show whole, longer content at least half the window's height: 350 of
        // 700, or 280 of 560.
        EXPECT_GE(scroll->viewport()->height(), std::min(content->height(), size.window.height() / 2))
            << "the content shows more than its first lines";
        scroll->ensureWidgetVisible(rows.back());
        settle();
        EXPECT_TRUE(scroll->viewport()->rect().contains(QRect(rows.back()->mapTo(scroll->viewport(), QPoint()), rows.back()->size())))
            << "the last row scrolls into view";
        EXPECT_LE(dialog()->width(), CloudBackupDialog::kWidthPx);
        saveWidgetGrab(root, QStringLiteral("cloud_backup_dialog_") + QString::fromLatin1(size.name));
        // Closes the dialog so that the next size opens a new one.
        press(Qt::Key_Escape);
    }
}
