#pragma once

#include "common/async/task.h"
#include "common/observable/broadcast.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>

// One embedded web view docked over the pages: it serves a page on this computer, loads
// addresses, runs page scripts and reports what the page posts and where it navigates. Every
// operation may fail.
class DockedWebviewHost {
public:
    virtual ~DockedWebviewHost() = default;

    virtual Task<> initialize() = 0;
    // Texts the page posts, and the addresses the view navigates to.
    virtual Broadcast<QString> &messages() = 0;
    virtual Broadcast<QString> &urlChanges() = 0;
    // Serves the page on the loopback interface; its address.
    virtual Task<QUrl> servePlayerPage(QByteArray page) = 0;
    virtual Task<> loadUrl(QUrl address) = 0;
    virtual Task<> runScript(QString script) = 0;
    // Makes the named session cookies last the lifetime; how many it made durable.
    virtual Task<int> makeSessionCookiesDurable(QStringList names, std::chrono::seconds lifetime) = 0;
    virtual Task<> dispose() = 0;
};

// This platform has no embedded web view: every operation fails, so no embedded player starts
// and Spotify and YouTube links open outside the application.
class UnavailableWebviewHost final : public DockedWebviewHost {
public:
    Task<> initialize() override;
    Broadcast<QString> &messages() override { return m_never; }
    Broadcast<QString> &urlChanges() override { return m_never; }
    Task<QUrl> servePlayerPage(QByteArray page) override;
    Task<> loadUrl(QUrl address) override;
    Task<> runScript(QString script) override;
    Task<int> makeSessionCookiesDurable(QStringList names, std::chrono::seconds lifetime) override;
    Task<> dispose() override;

private:
    Broadcast<QString> m_never;
};
