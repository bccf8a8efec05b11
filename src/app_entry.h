#pragma once

// The one seam between the host executable and the application library.
// The host owns QApplication and the main window; the library fills the window, places it
// where it was last time and shows it.

#include "band/incoming_links.h"

#include <QString>
#include <functional>

class QMainWindow;

struct AppHost {
    QMainWindow *window = nullptr;
    IncomingLinks *incomingLinks = nullptr;
    // Set by the app: runs once when the window is closed or the process is told to stop;
    // the host quits when the handler calls proceed. Without it the host quits at once.
    std::function<void(std::function<void()> proceed)> exitHandler;
};

// Name of the exported C entry point, resolved by the host at start.
inline constexpr const char *kAppEntrySymbol = "stagequire_app_start";

// Signature of the entry point: returns 0 when the application started.
using AppEntryFunction = int (*)(AppHost *host);
