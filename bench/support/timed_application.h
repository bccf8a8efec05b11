#pragma once

#include <QApplication>
#include <chrono>

// The application of the widget benchmarks. It times each event it delivers on the UI thread, so
// that a benchmark can tell how long the thread was busy over a stretch and its longest single
// event (the longest the UI was blocked), apart from the time it waited for other threads.
class TimedApplication final : public QApplication {
public:
    using QApplication::QApplication;

    static TimedApplication &instance() { return *static_cast<TimedApplication *>(QCoreApplication::instance()); }

    // Starts a new stretch.
    void resetTimes();
    std::chrono::nanoseconds busy() const { return std::chrono::nanoseconds(m_busyNs); }
    std::chrono::nanoseconds longestEvent() const { return std::chrono::nanoseconds(m_longestNs); }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    int m_depth = 0;
    qint64 m_busyNs = 0;
    qint64 m_longestNs = 0;
};
