/*
 * Times event delivery by wrapping notify, and keeps a running total and a maximum until
 * resetTimes clears both.
 */
#include "timed_application.h"

#include <QElapsedTimer>
#include <QThread>

void TimedApplication::resetTimes()
{
    m_busyNs = 0;
    m_longestNs = 0;
}

bool TimedApplication::notify(QObject *receiver, QEvent *event)
{
    // Events delivered on other threads bypass the counters, which are plain integers without a
    // lock.
    if (QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    // An event sent while another is handled is part of that one.
    const bool outermost = m_depth == 0;
    QElapsedTimer timer;
    timer.start();
    ++m_depth;
    const bool handled = QApplication::notify(receiver, event);
    --m_depth;
    if (outermost) {
        const qint64 elapsed = timer.nsecsElapsed();
        m_busyNs += elapsed;
        m_longestNs = std::max(m_longestNs, elapsed);
    }
    return handled;
}
