#pragma once

#include "common/async/generation.h"
#include "shell/window/display_keep_awake.h"

#include <QDBusConnection>
#include <QObject>
#include <optional>

class QDBusPendingCallWatcher;

// The desktop's screen saver service (org.freedesktop.ScreenSaver on the session bus): Inhibit
// when kept awake, UnInhibit with its cookie when allowed to sleep, both without waiting. Without
// a bus nothing happens; the first failure is logged, later ones are not. A cookie that arrives
// after the display was allowed to sleep again is given back at once.
class ScreenSaverKeepAwake final : public QObject, public DisplayKeepAwake {
    Q_OBJECT
public:
    static constexpr auto kService = "org.freedesktop.ScreenSaver";
    static constexpr auto kPath = "/org/freedesktop/ScreenSaver";
    static constexpr auto kInterface = "org.freedesktop.ScreenSaver";
    static constexpr auto kApplicationName = "StageQuire";
    static constexpr auto kReason = "Performance Mode";

    explicit ScreenSaverKeepAwake(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    // Gives back a held cookie.
    ~ScreenSaverKeepAwake() override;

    void keepAwake() override;
    void allowSleep() override;

private:
    void onInhibited(QDBusPendingCallWatcher *watcher, quint64 ticket);
    void uninhibit(uint cookie);
    void logFailureOnce(const QString &what);

    QDBusConnection m_bus;
    bool m_awake = false;
    Generation m_requests;
    std::optional<uint> m_cookie;
    bool m_failureLogged = false;
};
