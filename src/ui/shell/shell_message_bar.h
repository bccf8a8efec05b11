#pragma once

#include "common/clock.h"

#include <QPointer>
#include <QString>
#include <chrono>

class QFrame;
class QWidget;

// One transient message bar at a time, floating at the bottom of the page it was shown on.
// A new message replaces the one showing; each hides itself after its duration.
class MessageBarHost {
public:
    explicit MessageBarHost(Clock &clock) : m_clock(clock) {}
    ~MessageBarHost();

    void show(QWidget *page, const QString &text, std::chrono::milliseconds duration);
    void hide();

    // The text showing, or empty.
    QString currentText() const;

private:
    void place();

    Clock &m_clock;
    QPointer<QFrame> m_bar;
    TimerHandle m_timer;
};
