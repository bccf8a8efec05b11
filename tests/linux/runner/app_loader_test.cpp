#include "app_loader.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

TEST(AppLoader, FindsTheLibraryBesideTheExecutableFirst)
{
    const QStringList paths = AppLoader::candidatePaths(QStringLiteral("/opt/sq/bin"), QStringLiteral("/usr/lib/stagequire"));
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/opt/sq/bin/libstagequire_app.so"),
                                  QStringLiteral("/opt/sq/lib/stagequire/libstagequire_app.so"),
                                  QStringLiteral("/usr/lib/stagequire/libstagequire_app.so")}));
}

TEST(AppLoader, ReportsWhereItLookedWhenTheLibraryIsMissing)
{
    QTemporaryDir empty;
    QString error;
    AppLoader loader;
    EXPECT_EQ(loader.load({empty.filePath(QStringLiteral("libstagequire_app.so"))}, &error), nullptr);
    EXPECT_TRUE(error.contains(empty.path())) << error.toStdString();
}

TEST(AppLoader, StartsTheApplicationInTheWindowAndTearsDownBeforeItQuits)
{
    // The started app opens its library; keep it out of the user's data folder.
    QTemporaryDir dataDirectory;
    ASSERT_TRUE(dataDirectory.isValid());
    qputenv("STAGEQUIRE_DATA_DIR", dataDirectory.path().toUtf8());

    QString error;
    AppLoader loader;
    const AppEntryFunction start =
        loader.load(AppLoader::candidatePaths(QStringLiteral(STAGEQUIRE_APP_DIR), QString()), &error);
    ASSERT_NE(start, nullptr) << error.toStdString();

    QMainWindow window;
    AppHost host;
    host.window = &window;
    ASSERT_EQ(start(&host), 0);
    ASSERT_NE(window.centralWidget(), nullptr);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("StageQuire"));

    // Closing asks the app to tear down, at once, while its start-up may still be running.
    ASSERT_TRUE(host.exitHandler);
    window.show();
    bool proceeded = false;
    QTimer::singleShot(0, &window, [&] {
        host.exitHandler([&] {
            proceeded = true;
            QApplication::exit(0);
        });
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(proceeded);
}
