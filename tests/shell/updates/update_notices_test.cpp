/*
 * Runs the update dialog and the top-bar indicator inside real shell widgets, with fakes for the
 * manifest, the settings, the launcher and the message bar. A test calls showShell, which hands
 * the fixture's one UpdateNotices to a new tab shell and pushes it as the home page; settling then
 * lets the check answer and the dialog open. The tests press buttons by their text and read the
 * outcome from the fakes. Because checks and notices last for the whole test, a second showShell
 * acts as a band switch within one run.
 */
#include "settings/updates/update_checks.h"
#include "shell/desktop/external_links.h"
#include "shell/dialogs/alert_dialog.h"
#include "shell/home/app_tab_shell.h"
#include "shell/keyboard/app_key_filter.h"
#include "shell/root/app_root.h"
#include "shell/root/page_stack.h"
#include "shell/updates/update_indicator_icon.h"
#include "shell/updates/update_notices.h"
#include "shell/widgets/dense_checkbox_row.h"

#include "fakes/fake_settings_repository.h"
#include "fakes/fake_update_manifest_source.h"
#include "fakes/fake_url_launcher.h"
#include "fakes/recording_message_bar.h"
#include "fakes/virtual_clock.h"
#include "shell/keyboard/shortcut_tooltip.h"

#include "support/event_loop.h"
#include "support/widget_grab.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The tab shell of one band in the shell's root, with this run's update checks over a manifest
// that names 1.5 while 1.4.9 runs.
class UpdateNoticesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A test may still replace this before its first showShell, which is what sets off the
        // check.
        source.manifest = UpdateManifest{QStringLiteral("1.5"), std::nullopt};
        root.resize(900, 600);
        root.show();
    }

    // The pages must go here: notices is declared after root and so is destroyed before it, and a
    // shell left in root would outlive the notices it points to.
    void TearDown() override
    {
        // top() is read again on each round, since every removal uncovers another page or leaves
        // null.
        while (root.pages().top() != nullptr)
            root.pages().remove(root.pages().top()->widget);
        settle();
    }

    // Puts a shell for the band in place of the top page, if there is one. With suppressPrompt the
    // dialog stays away, while the indicator still shows.
    AppTabShell *showShell(const QString &bandId, bool suppressPrompt = false)
    {
        AppTabShell::Services services{keys, root.pages()};
        services.updates = &notices;
        services.suppressUpdatePrompt = suppressPrompt;
        auto *shell = new AppTabShell(bandId, QStringLiteral("Band ") + bandId, std::move(services));
        if (QWidget *old = root.pages().top() != nullptr ? root.pages().top()->widget : nullptr)
            root.pages().remove(old);
        root.pages().push(Route{QStringLiteral("home"), RouteKind::page, shell});
        settle();
        return shell;
    }

    // No event loop runs in these tests, so processEvents alone would leave objects given to
    // deleteLater alive. The first pass runs queued work, the middle call carries out the
    // deletions, and the last pass handles what those posted.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The indicator in the top bar of the shown tab.
    static UpdateIndicatorIcon *indicatorOf(AppTabShell *shell)
    {
        // The shell must hold a widget named songsTab, as the second search runs on the first
        // one's result unchecked.
        return shell->findChild<QWidget *>(QStringLiteral("songsTab"))->findChild<UpdateIndicatorIcon *>();
    }

    // Searches from the root on each call, so it returns null once the dialog is deleted and still
    // finds one whose shell is gone.
    AlertDialogPanel *dialog() const { return root.findChild<AlertDialogPanel *>(); }

    // Needs an open dialog. A text that matches no button clicks nothing.
    void press(const QString &buttonText)
    {
        for (QPushButton *button : dialog()->findChildren<QPushButton *>())
            if (button->text() == buttonText)
                QTest::mouseClick(button, Qt::LeftButton);
        // Settling waits until the loop is over, because it can delete the dialog whose buttons
        // are being walked.
        settle();
    }

    // The order of these members matters: each one is built from those above it, such as links
    // from launcher and messages, and destruction runs the other way.
    VirtualClock clock;
    AppKeyFilter keys;
    AppRoot root{clock};
    FakeUpdateManifestSource source;
    UpdateChecks checks{source};
    FakeSettingsRepository settings;
    FakeUrlLauncher launcher;
    RecordingMessageBar messages;
    ExternalLinks links{launcher, messages};
    UpdateNotices notices{checks, QStringLiteral("1.4.9"), QUrl(QStringLiteral("https://stagequire.example/download/")),
                          links, root.pages(), settings, clock};
};

TEST_F(UpdateNoticesTest, ANewerVersionShowsTheDialogOnceAndTheIndicatorForTheRun)
{
    AppTabShell *shell = showShell(QStringLiteral("a"));
    ASSERT_NE(dialog(), nullptr);
    QStringList texts;
    for (QLabel *label : dialog()->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Update available")));
    EXPECT_TRUE(texts.contains(QStringLiteral("StageQuire v1.5 is available - you have v1.4.9.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("I understand, don't warn me on future launches")));
    saveWidgetGrab(root, QStringLiteral("update_available_dialog"));

    auto *indicator = indicatorOf(shell);
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(indicator->findChild<ShortcutTooltip *>()->message(), QStringLiteral("Update available - v1.5"));

    auto *row = dialog()->findChild<DenseCheckboxRow *>(QStringLiteral("updateDismissRow"));
    // Four pixels from the right edge at half height is on the label, well away from the box.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 4, row->height() / 2));
    EXPECT_TRUE(row->value()) << "a click on the label ticks the box";
    press(QStringLiteral("Later"));
    EXPECT_EQ(dialog(), nullptr);
    // The stored value is the running version, 1.4.9, not the offered 1.5.
    EXPECT_EQ(settings.values.value(QStringLiteral("update_dismissed_at_version")), "1.4.9");
    EXPECT_TRUE(launcher.opened.isEmpty());

    // A band switch builds a new shell: no second request, no second dialog, the indicator stays.
    AppTabShell *next = showShell(QStringLiteral("b"));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(source.requests, 1);
    EXPECT_TRUE(indicatorOf(next)->isVisible());
    QTest::mouseClick(indicatorOf(next), Qt::LeftButton);
    // The whole list is compared, so this click is the only thing that opened a page across both
    // shells.
    EXPECT_EQ(launcher.opened, QList<QUrl>{notices.downloadPage});
}

TEST_F(UpdateNoticesTest, DownloadOpensTheConfiguredPageAndAnUntickedCloseOnlyMarksTheDialogShown)
{
    // Set before the first shell, so the run's single check reads this text. It counts as newer
    // than 1.4.9 in spite of the tags.
    source.manifest = UpdateManifest{QStringLiteral("3.0 <b>beta</b>"), std::nullopt};
    showShell(QStringLiteral("a"));
    ASSERT_NE(dialog(), nullptr);
    for (QLabel *label : dialog()->findChildren<QLabel *>())
        if (label->text().startsWith(QStringLiteral("StageQuire v"))) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << "the manifest's text is never markup";
        }
    press(QStringLiteral("Download"));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(launcher.opened, QList<QUrl>{notices.downloadPage}) << "never an address from the manifest";
    // Without the tick nothing is stored; only the state of this run, read on the next line, keeps
    // the dialog from showing again.
    EXPECT_FALSE(settings.values.contains(QStringLiteral("update_dismissed_at_version")));
    EXPECT_FALSE(checks.controller.state().value().shouldShowDialog);
}

TEST_F(UpdateNoticesTest, ADialogThatOutlivesItsShellRecordsNothing)
{
    AppTabShell *shell = showShell(QStringLiteral("a"));
    ASSERT_NE(dialog(), nullptr);
    // The shell leaves the stack before it is deleted, so the stack never holds a dead page. The
    // dialog survives because it does not belong to the shell.
    root.pages().remove(shell);
    delete shell;
    auto *row = dialog()->findChild<DenseCheckboxRow *>(QStringLiteral("updateDismissRow"));
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 4, row->height() / 2));
    press(QStringLiteral("Download"));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(launcher.opened.isEmpty());
    EXPECT_EQ(settings.writes, 0);
}

TEST_F(UpdateNoticesTest, NoDialogInTheRunThatSeededTheTourAndNoIndicatorWithoutANewerVersion)
{
    AppTabShell *seeded = showShell(QStringLiteral("a"), true);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(indicatorOf(seeded)->isVisible());

    // A second UpdateChecks starts with no answer of its own, so the same manifest can be judged
    // against another running version. Here 1.5 and 1.5.0 count as equal, so nothing newer exists.
    UpdateChecks sameRun{source};
    UpdateNotices current{sameRun, QStringLiteral("1.5.0"), notices.downloadPage, links, root.pages(), settings, clock};
    UpdateIndicatorIcon icon(current);
    // No shell is built around these notices, so the test starts the check itself, after the icon
    // exists.
    awaitTask(sameRun.controller.checkOnce(QStringLiteral("1.5.0"), settings));
    EXPECT_TRUE(icon.isHidden());
}

} // namespace
