#include "common/errors.h"
#include "settings/qsettings_preference_store.h"
#include "support/event_loop.h"
#include "support/file_size_limit.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(QSettingsPreferenceStore, KeepsTextRealsAndBooleansAcrossInstances)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.ini"));
    {
        QSettingsPreferenceStore store(path);
        EXPECT_EQ(awaitTask(store.readText(QStringLiteral("theme_mode"))), std::nullopt);
        awaitTask(store.writeText(QStringLiteral("theme_mode"), QStringLiteral("ballad")));
        awaitTask(store.writeReal(QStringLiteral("video_dock_position_x"), 0.125));
        awaitTask(store.writeBool(QStringLiteral("window_was_maximized"), true));
    }
    QSettingsPreferenceStore reopened(path);
    EXPECT_EQ(awaitTask(reopened.readText(QStringLiteral("theme_mode"))), QStringLiteral("ballad"));
    EXPECT_EQ(awaitTask(reopened.readReal(QStringLiteral("video_dock_position_x"))), 0.125);
    EXPECT_EQ(awaitTask(reopened.readBool(QStringLiteral("window_was_maximized"))), true);
    EXPECT_EQ(awaitTask(reopened.readReal(QStringLiteral("theme_mode"))), std::nullopt) << "text is no number";
}

TEST(QSettingsPreferenceStore, WritesValuesThatBelongTogetherAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.ini"));
    {
        QSettingsPreferenceStore store(path);
        awaitTask(store.writeAll({{QStringLiteral("window_bounds_x"), 160.5},
                                  {QStringLiteral("window_was_maximized"), true},
                                  {QStringLiteral("theme_mode"), QStringLiteral("ballad")}}));
    }
    QSettingsPreferenceStore reopened(path);
    EXPECT_EQ(awaitTask(reopened.readReal(QStringLiteral("window_bounds_x"))), 160.5);
    EXPECT_EQ(awaitTask(reopened.readText(QStringLiteral("window_bounds_x"))), QStringLiteral("160.5"));
    EXPECT_EQ(awaitTask(reopened.readBool(QStringLiteral("window_was_maximized"))), true);
    EXPECT_EQ(awaitTask(reopened.readText(QStringLiteral("theme_mode"))), QStringLiteral("ballad"));
}

TEST(QSettingsPreferenceStore, AnUnwritableFileFailsTheWrite)
{
    QTemporaryDir dir;
    // A folder where the file should be: no write can replace it.
    const QString path = dir.filePath(QStringLiteral("preferences.ini"));
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/occupied")));
    QSettingsPreferenceStore store(path);
    EXPECT_THROW(awaitTask(store.writeText(QStringLiteral("theme_mode"), QStringLiteral("reverb"))), StateError);
    EXPECT_THROW(awaitTask(store.writeAll({{QStringLiteral("window_bounds_x"), 1.0}, {QStringLiteral("window_bounds_y"), 2.0}})),
                 StateError);
}

TEST(QSettingsPreferenceStore, AWriteTheDiskCutsShortFailsAndKeepsEveryValue)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.ini"));
    QSettingsPreferenceStore store(path);
    // Longer than the cap below, and shorter than the 16 KiB that Qt's writers buffer.
    const QString longText = QStringLiteral("x").repeated(2000);
    awaitTask(store.writeAll({{QStringLiteral("theme_mode"), QStringLiteral("ballad")}, {QStringLiteral("chart_notes"), longText}}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    {
        FileSizeLimit limit(1000);
        EXPECT_THROW(awaitTask(store.writeText(QStringLiteral("theme_mode"), QStringLiteral("reverb"))), StateError);
    }
    EXPECT_EQ(awaitTask(store.readText(QStringLiteral("theme_mode"))), QStringLiteral("ballad"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(allFileNames(dir.path()), QStringList{"preferences.ini"}) << "nothing left beside it";
    QSettingsPreferenceStore reopened(path);
    EXPECT_EQ(awaitTask(reopened.readText(QStringLiteral("theme_mode"))), QStringLiteral("ballad"));
    EXPECT_EQ(awaitTask(reopened.readText(QStringLiteral("chart_notes"))), longText);
}

TEST(QSettingsPreferenceStore, AWriteKeepsWhatAnotherInstanceWroteMeanwhile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.ini"));
    QSettingsPreferenceStore first(path);
    QSettingsPreferenceStore second(path);
    awaitTask(first.writeText(QStringLiteral("theme_mode"), QStringLiteral("ballad")));
    awaitTask(second.writeReal(QStringLiteral("window_bounds_x"), 12.5));
    // Each write lays its own keys over the file as it is now.
    awaitTask(first.writeText(QStringLiteral("theme_mode"), QStringLiteral("reverb")));
    awaitTask(second.writeReal(QStringLiteral("window_bounds_x"), 13.5));
    QSettingsPreferenceStore reopened(path);
    EXPECT_EQ(awaitTask(reopened.readText(QStringLiteral("theme_mode"))), QStringLiteral("reverb"));
    EXPECT_EQ(awaitTask(reopened.readReal(QStringLiteral("window_bounds_x"))), 13.5);
}
