#pragma once

// The one seam between the host executable and the application library.
// The host owns QApplication and the main window; the library fills the window, places it
// where it was last time and shows it.

#include <QStringList>

class QMainWindow;

struct AppHost {
    QMainWindow *window = nullptr;
    // Arguments the process was started with, links and files among them, in order.
    QStringList launchArguments;
};

// Name of the exported C entry point, resolved by the host at start.
inline constexpr const char *kAppEntrySymbol = "stagequire_app_start";

// Signature of the entry point: returns 0 when the application started.
using AppEntryFunction = int (*)(AppHost *host);
