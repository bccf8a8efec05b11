#pragma once

#include "media/docked_webview_host.h"
#include "support/gate.h"

#include <QStringList>
#include <optional>
#include <stdexcept>

class FakeWebviewHost;

// The docked web views a player makes, as the test sees them: every host records its calls here
// ("initialize", "serve", "load:<address>", "script:<script>", "cookies:<names>:<seconds>",
// "dispose"), and the live one posts the page's messages and addresses.
struct FakeWebviews {
    QStringList calls;
    // Fails every host's initialize with this text.
    std::optional<QString> failInitialize;
    // Holds every host's initialize until the test opens it.
    std::optional<Gate> initializeGate;
    int durableCookies = 1;
    // The view every host shows; none: no view.
    QWidget *surface = nullptr;
    int made = 0;
    FakeWebviewHost *live = nullptr;

    WebviewHostFactory factory();
    void post(const QString &message);
    void navigate(const QString &address);
};

class FakeWebviewHost final : public DockedWebviewHost {
public:
    explicit FakeWebviewHost(FakeWebviews &world) : m_world(world)
    {
        ++m_world.made;
        m_world.live = this;
    }
    ~FakeWebviewHost() override
    {
        if (m_world.live == this)
            m_world.live = nullptr;
    }

    Task<> initialize() override
    {
        m_world.calls << QStringLiteral("initialize");
        if (m_world.initializeGate)
            co_await *m_world.initializeGate;
        if (m_world.failInitialize)
            throw std::runtime_error(m_world.failInitialize->toStdString());
        co_return;
    }
    QWidget *buildSurface() override { return m_world.surface; }
    Broadcast<QString> &messages() override { return m_messages; }
    Broadcast<QString> &urlChanges() override { return m_urlChanges; }
    Task<QString> servePlayerPage(QString pageText) override
    {
        m_world.calls << QStringLiteral("serve");
        servedPage = pageText;
        co_return QStringLiteral("http://127.0.0.1:4711/player.html");
    }
    Task<> loadUrl(QString url) override
    {
        m_world.calls << QStringLiteral("load:") + url;
        co_return;
    }
    Task<> runScript(QString script) override
    {
        m_world.calls << QStringLiteral("script:") + script;
        co_return;
    }
    Task<int> makeSessionCookiesDurable(QStringList names, std::chrono::seconds lifetime) override
    {
        m_world.calls << QStringLiteral("cookies:%1:%2").arg(names.join(QLatin1Char(','))).arg(lifetime.count());
        co_return m_world.durableCookies;
    }
    Task<> dispose() override
    {
        m_world.calls << QStringLiteral("dispose");
        co_return;
    }

    QString servedPage;

private:
    FakeWebviews &m_world;
    Broadcast<QString> m_messages;
    Broadcast<QString> m_urlChanges;
};

inline WebviewHostFactory FakeWebviews::factory()
{
    return [this] { return std::make_unique<FakeWebviewHost>(*this); };
}

inline void FakeWebviews::post(const QString &message)
{
    if (live != nullptr)
        live->messages().publish(message);
}

inline void FakeWebviews::navigate(const QString &address)
{
    if (live != nullptr)
        live->urlChanges().publish(address);
}
