// The host executable: owns QApplication and the main window, loads the application
// library and hands it the window.

#include "app_loader.h"

#include <QApplication>
#include <QMainWindow>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("StageQuire"));
    QApplication::setOrganizationName(QStringLiteral("StageQuire"));
    QApplication::setQuitOnLastWindowClosed(true);

    QString error;
    AppLoader loader;
    const AppEntryFunction start = loader.load(
        AppLoader::candidatePaths(QCoreApplication::applicationDirPath(), QStringLiteral(STAGEQUIRE_APP_INSTALL_DIR)), &error);
    if (start == nullptr) {
        std::fprintf(stderr, "stagequire: %s\n", qPrintable(error));
        return 1;
    }

    QMainWindow window;
    window.resize(1100, 760);
    AppHost host;
    host.window = &window;
    host.launchArguments = QCoreApplication::arguments().mid(1);
    if (start(&host) != 0) {
        std::fprintf(stderr, "stagequire: the application failed to start\n");
        return 1;
    }
    // The library shows the window once its start-up has placed it.
    return QApplication::exec();
}
