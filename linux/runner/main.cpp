// The host executable: loads the application library and hands it the window.

#include "app_loader.h"
#include "host_main.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    return runHost(argc, argv, [](AppHost &host) {
        QString error;
        AppLoader loader;
        const AppEntryFunction start = loader.load(
            AppLoader::candidatePaths(QCoreApplication::applicationDirPath(), QStringLiteral(STAGEQUIRE_APP_INSTALL_DIR)),
            &error);
        if (start == nullptr) {
            std::fprintf(stderr, "stagequire: %s\n", qPrintable(error));
            return 1;
        }
        if (start(&host) != 0) {
            std::fprintf(stderr, "stagequire: the application failed to start\n");
            return 1;
        }
        // The library shows the window once its start-up has placed it.
        return 0;
    });
}
