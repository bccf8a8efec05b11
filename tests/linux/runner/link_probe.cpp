// A host built from the application's own host code that prints what reaches it, one line each:
// "ready" once it serves, "initial <link>", then "link <link>" per later link.
// With STAGEQUIRE_PROBE_MIME_OF=<file> it prints that file's MIME type instead.

#include "host_main.h"

#include <QCoreApplication>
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
        printLine(QStringLiteral("ready"));
        printLine(QStringLiteral("initial ") + host.incomingLinks->initialLink());
        host.incomingLinks->setListener([](const QString &link) { printLine(QStringLiteral("link ") + link); });
        return 0;
    });
}
