/*
 * Asks the screen saver service over D-Bus to hold off, and sorts out replies that come late.
 * m_awake is what the caller last asked for, m_cookie is the grant to give back, and the ticket
 * tells the newest request from older ones. keepAwake sends the request, onInhibited stores the
 * cookie or returns it, and allowSleep returns a stored one.
 */
#include "shell/window/screen_saver_keep_awake.h"

#include "common/log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

ScreenSaverKeepAwake::ScreenSaverKeepAwake(QDBusConnection bus, QObject *parent) : QObject(parent), m_bus(std::move(bus)) {}

ScreenSaverKeepAwake::~ScreenSaverKeepAwake()
{
    allowSleep();
}

void ScreenSaverKeepAwake::keepAwake()
{
    if (m_awake)
        return;
    // Set before the bus check, so that the state follows the caller's wish with or without a bus.
    m_awake = true;
    if (!m_bus.isConnected())
        return;
    // After open, close and open again there may be two requests under way, say 1 and 2. When
    // reply 1 arrives m_awake is true again, and only the ticket shows that its cookie must go
    // back.
    const quint64 ticket = m_requests.advance();
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("Inhibit"));
    call << QString::fromLatin1(kApplicationName) << QString::fromLatin1(kReason);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, ticket](QDBusPendingCallWatcher *done) { onInhibited(done, ticket); });
}

void ScreenSaverKeepAwake::allowSleep()
{
    if (!m_awake)
        return;
    // With a request still under way there is no cookie yet; onInhibited then sees m_awake false
    // and returns the cookie itself.
    m_awake = false;
    if (m_cookie) {
        uninhibit(*m_cookie);
        m_cookie.reset();
    }
}

void ScreenSaverKeepAwake::onInhibited(QDBusPendingCallWatcher *watcher, quint64 ticket)
{
    // Deleted later, not now, because the watcher is still emitting the signal that led here.
    watcher->deleteLater();
    const QDBusPendingReply<uint> reply = *watcher;
    // m_awake stays set after a failure, so the next request goes out only after allowSleep and
    // another keepAwake.
    if (reply.isError()) {
        logFailureOnce(reply.error().message());
        return;
    }
    // The stage closed, or closed and opened again, while this request was under way.
    if (!m_awake || !m_requests.isCurrent(ticket)) {
        uninhibit(reply.value());
        return;
    }
    m_cookie = reply.value();
}

void ScreenSaverKeepAwake::uninhibit(uint cookie)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("UnInhibit"));
    call << cookie;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        if (done->isError())
            logFailureOnce(done->error().message());
    });
}

void ScreenSaverKeepAwake::logFailureOnce(const QString &what)
{
    // Inhibit and UnInhibit share this flag, so one failure of either silences both for the life
    // of the object.
    if (m_failureLogged)
        return;
    m_failureLogged = true;
    logDebug(QStringLiteral("Keeping the display awake failed: ") + what);
}
