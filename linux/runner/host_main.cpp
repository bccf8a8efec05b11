#include "host_main.h"

#include "exit_request.h"
#include "held_incoming_links.h"
#include "instance_guard.h"
#include "launch_links.h"
#include "link_server.h"
#include "main_window.h"
#include "signal_bridge.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kGracePeriodMs = 10000;

void printError(const QString &text)
{
    std::fprintf(stderr, "stagequire: %s\n", qPrintable(text));
}

// The library's own rule for its data directory, read before the library loads.
QString dataDirectory()
{
    const QString chosen = qEnvironmentVariable("STAGEQUIRE_DATA_DIR");
    return chosen.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : chosen;
}

// Private folders for the instance's socket, in order: the session's runtime folder, then one of
// this user's in /tmp, whose path is short however long the home folder's is.
QStringList socketFolders()
{
    QStringList folders;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        folders << QDir(runtime).filePath(QStringLiteral("stagequire"));
    folders << QStringLiteral("/tmp/stagequire-%1").arg(::geteuid());
    return folders;
}

QStringList processArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int runHost(int argc, char **argv, const std::function<int(AppHost &host)> &start)
{
    QCoreApplication::setApplicationName(QStringLiteral("StageQuire"));
    QCoreApplication::setOrganizationName(QStringLiteral("StageQuire"));

    // Decided before the application object exists, so a second start needs no display.
    const QStringList links = launchLinks(processArguments(argc, argv), QDir::currentPath());
    QString error;
    const auto place = instancePlace(socketFolders(), dataDirectory(), &error);
    if (!place) {
        printError(error);
        return 1;
    }
    InstanceGuard guard(*place);
    switch (guard.decide(links, &error)) {
    case InstanceGuard::Outcome::HandedOff:
        if (!error.isEmpty())
            printError(error);
        return 0;
    case InstanceGuard::Outcome::Failed:
        printError(error);
        return 1;
    case InstanceGuard::Outcome::Primary:
        break;
    }

    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setDesktopFileName(QStringLiteral("stagequire"));
    // Read by the built-in reader: an image read by its name alone first loads every image plugin.
    QImageReader iconReader(QStringLiteral(":/stagequire/icon-256.png"), "png");
    iconReader.setAutoDetectImageFormat(false);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(iconReader.read())));
    // The system's fonts are listed on a worker while the application library loads; the first
    // text the window measures would otherwise wait for them. A start that fails before the event
    // loop waits for the listing: the font database may not outlive the application object.
    std::thread fontListing([] { QFontDatabase::families(); });
    const auto fontsListed = qScopeGuard([&fontListing] { fontListing.join(); });

    ExitRequest exitRequest(
        [](bool forced) {
            if (!forced) {
                QCoreApplication::exit(0);
                return;
            }
            printError(QStringLiteral("the tear-down did not finish; quitting"));
            std::fflush(stderr);
            std::_Exit(0);
        },
        [](std::function<void()> expired) { QTimer::singleShot(kGracePeriodMs, std::move(expired)); });
    MainWindow window(exitRequest);
    HeldIncomingLinks incoming(links);
    LinkServer server([&](const QStringList &received) {
        for (const QString &link : received)
            incoming.receive(link);
        window.bringToFront();
    });
    if (!server.listen(place->socketPath, &error)) {
        printError(error);
        return 1;
    }
    guard.announceListening();
    SignalBridge stopSignals([&exitRequest] { exitRequest.stopSignalled(); });

    AppHost host;
    host.window = &window;
    host.incomingLinks = &incoming;
    if (start(host) != 0)
        return 1;
    exitRequest.setHandler(host.exitHandler);
    return QApplication::exec();
}
