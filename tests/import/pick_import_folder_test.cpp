/*
 * Checks that choosing a folder yields an import folder for that path, and that a cancelled dialog
 * or a view that no longer exists yields null. The dialog is a fake that counts its calls.
 */
#include "import/pick_import_folder.h"

#include "fakes/fake_directory_dialog.h"
#include "import/io_import_folder.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(PickImportFolder, AChosenFolderIsWrappedAndEverythingElseIsNothing)
{
    FakeDirectoryDialog dialog;
    QObject view;

    dialog.choice = QStringLiteral("/home/me/charts");
    const std::shared_ptr<ImportFolder> chosen = awaitTask(pickImportFolder(dialog, &view));
    const auto *folder = dynamic_cast<const IoImportFolder *>(chosen.get());
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->directoryPath(), QStringLiteral("/home/me/charts"));
    EXPECT_EQ(dialog.lastContext, &view);

    dialog.choice.reset();
    EXPECT_EQ(awaitTask(pickImportFolder(dialog, &view)), nullptr);
    EXPECT_EQ(dialog.calls, 2);

    // A view that has gone asks nothing.
    QPointer<QObject> gone;
    {
        QObject closed;
        gone = &closed;
    }
    // A choice is ready again, so null can only come from the view being gone; the unchanged call
    // count confirms that no dialog was shown.
    dialog.choice = QStringLiteral("/home/me/charts");
    EXPECT_EQ(awaitTask(pickImportFolder(dialog, gone)), nullptr);
    EXPECT_EQ(dialog.calls, 2);
}
