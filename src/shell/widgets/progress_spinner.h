#pragma once

#include "common/clock.h"

#include <QWidget>

// A busy spinner without a known end: an arc in the accent colour turning on the injectable clock
// while the spinner is shown, in a square of `sizePx` with a stroke of `strokePx`.
class ProgressSpinner final : public QWidget {
    Q_OBJECT
public:
    ProgressSpinner(Clock &clock, int sizePx, qreal strokePx, QWidget *parent = nullptr);

    bool isTurning() const { return m_timer.isScheduled(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Clock &m_clock;
    qreal m_strokePx;
    int m_angleDeg = 0;
    TimerHandle m_timer;
};
