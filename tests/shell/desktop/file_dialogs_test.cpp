/*
 * Checks how FileDialogs runs one platform dialog at a time and turns its outcome into a path, a
 * picked file, a message or nothing. The fake platform plays the user: a test sets its answer or
 * failure first, or holds the dialog open and closes it later, and then awaits the task. Errors
 * show up in two places, the message bar and the reported counter, while a cancelled dialog leaves
 * both alone. The export tests work on real files in a temporary folder, because what counts there
 * is what remains on disk.
 */
#include "shell/desktop/file_dialogs.h"

#include "fakes/fake_file_dialog_platform.h"
#include "fakes/recording_message_bar.h"

#include "support/event_loop.h"
#include "support/file_size_limit.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FileDialogsTest : public ::testing::Test {
protected:
    // A file that can't be opened gives an empty array, the same as an empty file, so a comparison
    // with non-empty text rules out both.
    QByteArray contentsOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        // A failed ASSERT returns from this helper and not from the calling test, which is marked
        // as failed but runs on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The destructor of QFile flushes and closes it on return, so the bytes are in place when
        // the caller goes on.
        file.write(bytes);
    }

    FakeFileDialogPlatform platform;
    RecordingMessageBar messages;
    int reported = 0;
    FileDialogs dialogs{platform, messages, [this](const std::exception_ptr &, const QString &) { ++reported; }};
    QObject view;
    QTemporaryDir dir;
};

TEST_F(FileDialogsTest, OneDialogAtATime)
{
    platform.holdNextOpen();
    // An empty outer optional means the task has not finished; an empty inner one means it
    // finished without a file.
    std::optional<std::optional<PickedFile>> first;
    // Lets the test go on while the first dialog is still open, where awaiting it directly would
    // wait for a closeWith() that comes later. The lambda has a name because a coroutine reaches
    // its captures through the closure object, which must outlive the suspended coroutine.
    const auto record = [&first](Task<std::optional<PickedFile>> task) -> Task<> { first = co_await task; };
    auto running = record(dialogs.pickFiles(&view, {QStringLiteral("cho")}));
    processPendingEvents();
    EXPECT_TRUE(dialogs.isDialogOpen());

    EXPECT_EQ(awaitTask(dialogs.pickFiles(&view, {QStringLiteral("cho")})), std::nullopt) << "answers none at once";
    EXPECT_EQ(awaitTask(dialogs.getDirectoryPath(&view)), std::nullopt);
    EXPECT_EQ(platform.shown, 1) << "no second dialog";

    platform.closeWith(QStringLiteral("/charts/Intro.cho"));
    processPendingEvents();
    // Both levels are checked before the result is used: the task has finished, and it brought a
    // file.
    ASSERT_TRUE(first && *first);
    EXPECT_EQ((*first)->name, "Intro.cho");
    // Without the third argument the content is not loaded, so the path given above need not
    // exist.
    EXPECT_FALSE((*first)->bytes);
    EXPECT_FALSE(dialogs.isDialogOpen());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(FileDialogsTest, APlatformFailureShowsItsCodeAndTheNextDialogOpens)
{
    platform.failure = std::make_exception_ptr(PlatformError(QStringLiteral("ENOENT"), QStringLiteral("no portal")));
    EXPECT_EQ(awaitTask(dialogs.getDirectoryPath(&view)), std::nullopt);
    EXPECT_EQ(messages.shown, QStringList{"Couldn't open the file dialog (ENOENT)."});
    EXPECT_EQ(reported, 1);
    EXPECT_FALSE(dialogs.isDialogOpen());

    // An exception that is no PlatformError carries no code to show, so the message comes without
    // the brackets.
    platform.failure = std::make_exception_ptr(std::runtime_error("broken"));
    EXPECT_EQ(awaitTask(dialogs.getDirectoryPath(&view)), std::nullopt);
    EXPECT_EQ(messages.shown.last(), "Couldn't open the file dialog.");

    platform.answer = QStringLiteral("/charts");
    EXPECT_EQ(awaitTask(dialogs.getDirectoryPath(&view)), QStringLiteral("/charts"));
    // The two failed attempts count as shown too: 2 + 1 = 3.
    EXPECT_EQ(platform.shown, 3);
}

TEST_F(FileDialogsTest, PickedFilesBringTheirBytesWhenAsked)
{
    const QString path = dir.filePath(QStringLiteral("Intro.cho"));
    writeFile(path, "{title: Intro}\n");
    platform.answer = path;
    const std::optional<PickedFile> picked = awaitTask(dialogs.pickFiles(&view, {QStringLiteral("cho"), QStringLiteral("pdf")}, true));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->bytes, QByteArray("{title: Intro}\n"));
    EXPECT_EQ(platform.lastExtensions, (QStringList{"cho", "pdf"}));
}

TEST_F(FileDialogsTest, ExportWritesWholeOrLeavesTheOldFileAlone)
{
    const QString path = dir.filePath(QStringLiteral("Intro.cho"));
    // Longer than the new content on purpose: writing over it without truncating would leave "new
    // chart that is longer than the new one", which the comparison below would catch.
    writeFile(path, "old chart that is longer than the new one");
    platform.answer = path;
    EXPECT_EQ(awaitTask(dialogs.exportBytes(&view, {QStringLiteral("cho")}, "new", QStringLiteral("Export chart"),
                                            QStringLiteral("Intro.cho"))),
              path);
    EXPECT_EQ(contentsOf(path), "new");
    EXPECT_EQ(platform.lastTitle, "Export chart");
    EXPECT_EQ(platform.lastFileName, "Intro.cho");

    // No answer from the platform is what a cancelled dialog looks like.
    platform.answer.reset();
    EXPECT_EQ(awaitTask(dialogs.exportBytes(&view, {QStringLiteral("cho")}, "x", QStringLiteral("Export chart"), QString())), std::nullopt);
    EXPECT_TRUE(messages.shown.isEmpty()) << "a cancelled dialog says nothing";

    // A target that cannot be written (a folder stands in its place) keeps what it held.
    const QString folder = dir.filePath(QStringLiteral("Outro.cho"));
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(QDir(folder).filePath(QStringLiteral("kept")), "kept");
    platform.answer = folder;
    EXPECT_EQ(awaitTask(dialogs.exportBytes(&view, {QStringLiteral("cho")}, "x", QStringLiteral("Export chart"), QString())), std::nullopt);
    EXPECT_EQ(messages.shown, QStringList{"Couldn't save the file."});
    // Neither the successful export nor the cancelled one raised the counter, so this failure
    // brings it to 1.
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(contentsOf(QDir(folder).filePath(QStringLiteral("kept"))), "kept");
    // The file named kept lies in the subfolder and is not part of this list.
    EXPECT_EQ(allFileNames(dir.path()), QStringList{"Intro.cho"}) << "no temporary file left behind";
}

TEST_F(FileDialogsTest, AnExportTheDiskCutsShortSaysSoAndLeavesTheOldFileAlone)
{
    const QString path = dir.filePath(QStringLiteral("Intro.pdf"));
    writeFile(path, "old chart");
    platform.answer = path;
    // Shorter than the 16 KiB that Qt's writers buffer, where only a flush learns of the cut.
    const QByteArray bytes(3000, 'p');
    // Starts out holding a path, so the nullopt expected below can only come from the export.
    std::optional<QString> written = path;
    {
        // The limit lasts for this block alone, so the checks after it run without it. The 3000
        // bytes go past the limit of 1000, which cuts the write short.
        FileSizeLimit limit(1000);
        written = awaitTask(dialogs.exportBytes(&view, {QStringLiteral("pdf")}, bytes, QStringLiteral("Export PDF chart"), QString()));
    }
    EXPECT_EQ(written, std::nullopt);
    EXPECT_EQ(messages.shown, QStringList{"Couldn't save the file."});
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(contentsOf(path), "old chart");
    EXPECT_EQ(allFileNames(dir.path()), QStringList{"Intro.pdf"}) << "no temporary file left behind";
}

} // namespace
