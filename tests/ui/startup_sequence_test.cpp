/*
 * Runs the start-up coroutine and its failure screen against fakes, without touching real settings
 * or waiting in real time. The sequence tests build a DataDirectory over a temporary folder and an
 * in-memory preference store, await buildStageQuire, and check either the finished products or the
 * StartupFailure that comes out. The screen test starts from a ready-made failure instead and
 * follows its text to the labels, the clipboard and the message bar, whose timing is moved by hand
 * through the virtual clock.
 */
#include "common/errors.h"
#include "db/data_directory.h"
#include "fakes/memory_preference_store.h"
#include "fakes/virtual_clock.h"
#include "settings/band_state.h"
#include "settings/theme_mode_controller.h"
#include "settings/video_position_controller.h"
#include "settings/video_size.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "ui/shell/message_bar_host.h"
#include "ui/startup/startup_failure_screen.h"
#include "ui/startup/startup_sequence.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The lambda captures the path by value, so the callable stays valid after a temporary argument
// such as dir.path() is gone.
DataDirectory dataDirectoryAt(const QString &path)
{
    return DataDirectory([path] { return QHash<QString, QString>{{QStringLiteral("STAGEQUIRE_DATA_DIR"), path}}; },
                         [] { return QString(); });
}

// Awaits a task that is expected to fail and hands back its StartupFailure. An exception of
// another type passes through to the test framework.
StartupFailure failureOf(Task<StartupProducts> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const StartupFailure &failure) {
        return failure;
    }
    ADD_FAILURE() << "the start-up did not fail";
    // A non-void function cannot use the fatal ASSERT macros, so the miss is recorded above and a
    // placeholder is returned to let the caller go on.
    return StartupFailure(QString(), QString(), QString(), QString());
}

} // namespace

TEST(StartupSequence, CreatesTheDeviceControllersFromTheirStoredValues)
{
    QTemporaryDir dir;
    DataDirectory data = dataDirectoryAt(dir.path());
    MemoryPreferenceStore preferences;
    preferences.values.insert(QStringLiteral("theme_mode"), QStringLiteral("ballad"));
    preferences.values.insert(QStringLiteral("video_dock_size"), QStringLiteral("medium"));
    const StartupProducts products = awaitTask(buildStageQuire(StartupInputs{data, preferences}));
    EXPECT_EQ(products.dataDirectory, dir.path());
    EXPECT_EQ(products.theme->value(), AppThemeChoice::ballad);
    EXPECT_EQ(products.videoSize->value(), VideoSizePreset::medium);
    // Nothing is stored for the position or the visibility, so these two expectations pin the
    // defaults.
    EXPECT_EQ(products.videoPosition->value(), (VideoPosition{1.0, 1.0}));
    EXPECT_FALSE(products.videoVisible->value());
    EXPECT_NE(products.activeSync, nullptr);
}

TEST(StartupSequence, AFailingStepIsNamedAndStopsTheStart)
{
    QTemporaryDir dir;
    DataDirectory data = dataDirectoryAt(dir.path());
    MemoryPreferenceStore preferences;
    // The data directory is usable here, which leaves the failing preference read as the cause.
    preferences.failReads = true;
    const StartupFailure failure = failureOf(buildStageQuire(StartupInputs{data, preferences}));
    EXPECT_EQ(failure.step(), "Theme initialization");
    EXPECT_EQ(failure.summaryLine(), "Failed during Theme initialization: preference store unavailable");
    EXPECT_EQ(failure.databasePath(), kUnknownDatabasePath);
}

TEST(StartupSequence, AnUnusableDataDirectoryFailsItsStepButTheDatabasePathIsStillShown)
{
    QTemporaryDir dir;
    // A file where the data directory should be created.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    // Opening for writing creates the file. Without it the path below could simply be created as
    // folders and the test would prove nothing.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DataDirectory data = dataDirectoryAt(dir.filePath(QStringLiteral("file/library")));
    MemoryPreferenceStore preferences;
    const StartupFailure failure = failureOf(buildStageQuire(StartupInputs{data, preferences}));
    EXPECT_EQ(failure.step(), "Data directory resolution");
    EXPECT_TRUE(preferences.writes.isEmpty());
    // The safe lookup must return its marker text for the same unusable directory rather than
    // throw.
    EXPECT_EQ(awaitTask(resolveDatabasePathSafely(data)), kUndeterminedDatabasePath);
}

TEST(StartupFailureScreen, ShowsTheFailureAndCopiesItsDetailsWithAFourSecondMessage)
{
    VirtualClock clock;
    MessageBarHost messages(clock);
    StartupFailureScreen screen(StartupFailure(QStringLiteral("Theme initialization"), QStringLiteral("boom"),
                                               QStringLiteral("#0 main"), QStringLiteral("/data/stagequire.sqlite")),
                                messages);
    screen.resize(800, 600);
    screen.show();
    QStringList texts;
    for (const QLabel *label : screen.findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Startup failed")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Failed during Theme initialization: boom")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Database: /data/stagequire.sqlite")));

    auto *copy = screen.findChild<QPushButton *>(QStringLiteral("copyDetails"));
    // Fatal, because the pointer is used right after.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), "Copy details");
    copy->click();
    EXPECT_EQ(QApplication::clipboard()->text(),
              "Failed during Theme initialization: boom\nDatabase: /data/stagequire.sqlite\n\n#0 main");
    EXPECT_EQ(messages.currentText(), "Copied startup details");
    // 3999 ms must still show the message and one more millisecond, 4000 in all, must clear it,
    // which pins both sides of the limit.
    clock.advance(std::chrono::milliseconds(3999));
    EXPECT_EQ(messages.currentText(), "Copied startup details");
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(messages.currentText(), "");
}
