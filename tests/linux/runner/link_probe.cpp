// A host built from the application's own host code that prints what reaches it, one line each:
// "ready" once it serves, "initial <link>", then "link <link>" per later link, and "tear-down"
// each time its exit handler runs. The link "probe:close-window" closes its window.
// STAGEQUIRE_PROBE_EXIT: "proceed" installs an exit handler that lets the host quit at once,
// "stuck" one that never does; unset, the probe has no exit handler.
// With STAGEQUIRE_PROBE_MIME_OF=<file> it prints that file's MIME type instead.

#include "host_main.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QMimeDatabase>
#include <cstdio>

namespace {
void printLine(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}
} // namespace

int main(int argc, char *argv[])
{
    if (const QString file = qEnvironmentVariable("STAGEQUIRE_PROBE_MIME_OF"); !file.isEmpty()) {
        QCoreApplication app(argc, argv);
        printLine(QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name());
        return 0;
    }
    return runHost(argc, argv, [](AppHost &host) {
        QMainWindow *window = host.window;
        window->show();
        printLine(QStringLiteral("ready"));
        printLine(QStringLiteral("initial ") + host.incomingLinks->initialLink());
        host.incomingLinks->setListener([window](const QString &link) {
            printLine(QStringLiteral("link ") + link);
            if (link == QLatin1String("probe:close-window"))
                window->close();
        });
        const QString exit = qEnvironmentVariable("STAGEQUIRE_PROBE_EXIT");
        if (!exit.isEmpty()) {
            host.exitHandler = [proceeds = exit == QLatin1String("proceed")](std::function<void()> proceed) {
                printLine(QStringLiteral("tear-down"));
                if (proceeds)
                    proceed();
            };
        }
        return 0;
    });
}
