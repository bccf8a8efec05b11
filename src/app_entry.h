#pragma once

// The one seam between the host executable and the application library.
// The host owns QApplication and the main window; the library fills the window, places it
// where it was last time and shows it.

#include <QString>
#include <functional>

class QMainWindow;

// The addresses the application is opened with: files, join links and any other link,
// as the host received them. Host-owned; it holds links until the app listens, so none is lost.
class IncomingLinks {
public:
    virtual ~IncomingLinks() = default;
    // The first link of the launch, or an empty string; asked once.
    virtual QString initialLink() = 0;
    // Every other link, launch ones first, then later ones as they come, each once and in order.
    virtual void setListener(std::function<void(const QString &link)> listener) = 0;
};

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
