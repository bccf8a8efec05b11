#include "app_loader.h"
#include "held_incoming_links.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"
#include "support/widget_grab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QTextEdit>
#include <QPushButton>
#include <QUrl>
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

namespace {

// The page of that class showing in the window, if any.
QWidget *shownPage(QMainWindow &window, const char *className)
{
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (widget->isVisible() && widget->inherits(className))
            return widget;
    }
    return nullptr;
}

QString chartTextOf(QWidget *editor)
{
    for (QTextEdit *field : editor->findChildren<QTextEdit *>()) {
        if (field->inherits("ChartField"))
            return field->toPlainText();
    }
    return QString();
}

} // namespace

// The links a first start was given: the first is the app's initial link, the second reaches it
// on the stream once it listens; a chart file opens in the song editor once the library shows.
TEST(AppLoader, TheLinksOfTheLaunchReachTheApplication)
{
    QTemporaryDir dataDirectory;
    ASSERT_TRUE(dataDirectory.isValid());
    qputenv("STAGEQUIRE_DATA_DIR", dataDirectory.path().toUtf8());
    QFile chart(dataDirectory.filePath(QStringLiteral("handed-over.cho")));
    ASSERT_TRUE(chart.open(QIODevice::WriteOnly));
    chart.write("{title: Handed Over}\n{artist: The Second Start}\n[G]Every link arrives [C]once\n");
    chart.close();

    QString error;
    AppLoader loader;
    const AppEntryFunction start = loader.load(AppLoader::candidatePaths(QStringLiteral(STAGEQUIRE_APP_DIR), QString()), &error);
    ASSERT_NE(start, nullptr) << error.toStdString();
    QMainWindow window;
    window.resize(1100, 760);
    HeldIncomingLinks links({QStringLiteral("https://stagequire.example/join/ABC123"), QUrl::fromLocalFile(chart.fileName()).toString()});
    AppHost host;
    host.window = &window;
    host.incomingLinks = &links;
    ASSERT_EQ(start(&host), 0);

    // A first run: the welcome comes first, and the links wait for the library it reveals.
    QPushButton *tour = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (tour = window.findChild<QPushButton *>(QStringLiteral("welcomeTourButton"))) != nullptr; }, 20000));
    EXPECT_EQ(shownPage(window, "SongEditScreen"), nullptr);
    tour->click();
    // The join link opens the band screen over the editor of the chart file; leaving it shows the editor.
    QWidget *bandScreen = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (bandScreen = shownPage(window, "BandScreen")) != nullptr; }, 20000));
    for (QAbstractButton *button : bandScreen->findChildren<QAbstractButton *>())
        if (button->inherits("TopNavBackButton"))
            button->click();
    QWidget *editor = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (editor = shownPage(window, "SongEditScreen")) != nullptr && !chartTextOf(editor).isEmpty(); }, 20000));
    EXPECT_TRUE(chartTextOf(editor).contains(QStringLiteral("Every link arrives"))) << chartTextOf(editor).toStdString();
    saveWidgetGrab(window, QStringLiteral("host-links-at-launch"));

    bool proceeded = false;
    host.exitHandler([&] { proceeded = true; });
    EXPECT_TRUE(processEventsUntil([&] { return proceeded; }, 20000));
}
