#pragma once

#include "common/async/task.h"
#include "common/observable/broadcast.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

class QWidget;

// One web view docked over the pages that serves the player page, loads addresses, runs page
// scripts and reports what the page posts. Any operation may fail.
class DockedWebviewHost {
public:
    virtual ~DockedWebviewHost() = default;

    virtual Task<> initialize() = 0;
    // The view showing the web content; none where there is no view. The host keeps it.
    virtual QWidget *buildSurface() = 0;
    // The texts the page posts, and the addresses the view navigates to.
    virtual Broadcast<QString> &messages() = 0;
    virtual Broadcast<QString> &urlChanges() = 0;
    // Serves the page on the loopback interface; the page's address.
    virtual Task<QString> servePlayerPage(QString pageText) = 0;
    virtual Task<> loadUrl(QString url) = 0;
    // Runs a script in the page; its result is not used.
    virtual Task<> runScript(QString script) = 0;
    // Makes the named session cookies last for the lifetime; how many were made to last.
    virtual Task<int> makeSessionCookiesDurable(QStringList names, std::chrono::seconds lifetime) = 0;
    virtual Task<> dispose() = 0;
};

// Makes a new host for each player that starts one.
using WebviewHostFactory = std::function<std::unique_ptr<DockedWebviewHost>()>;
