#pragma once

#include "common/clock.h"

#include <QObject>
#include <QPoint>
#include <functional>

class QMouseEvent;
class QWidget;

// A press held for half a second without moving away calls back with the press's global position;
// timed on the injectable clock. Lives as long as the widget it watches.
class LongPress final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kHoldTime{500};

    static LongPress *attach(QWidget *widget, Clock &clock, std::function<void(QPoint globalPosition)> onLongPress);

    // Whether the last press became a long press (its release is then no tap).
    bool fired() const { return m_fired; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LongPress(QWidget *widget, Clock &clock, std::function<void(QPoint)> onLongPress);

    Clock &m_clock;
    std::function<void(QPoint)> m_onLongPress;
    TimerHandle m_timer;
    QPoint m_pressedAt;
    bool m_fired = false;
};

// A left-button release inside the widget that did not end a long press: a tap.
bool isTapRelease(const QWidget &widget, const QMouseEvent &release, const LongPress *longPress);
