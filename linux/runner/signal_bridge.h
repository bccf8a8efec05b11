#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

// Brings SIGTERM, SIGINT and SIGHUP onto the event loop through a self-pipe, one call each.
// One per process: the signal handlers can reach only a process-wide pipe.
class SignalBridge {
public:
    explicit SignalBridge(std::function<void()> stopped);
    ~SignalBridge();

    SignalBridge(const SignalBridge &) = delete;
    SignalBridge &operator=(const SignalBridge &) = delete;

private:
    std::function<void()> m_stopped;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
