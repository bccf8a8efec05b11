#pragma once

#include "shell/widgets/clock_animation.h"

#include <QMargins>
#include <QWidget>

class Clock;

// The focus outline of a keyboard-operable control: the child inside a box with the padding and
// corner radius, a 1.2-wide border and, while focused, the primary colour on the border and at 7 %
// over the box. Changes fade over 120 ms.
class FocusRing final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFadeDuration{120};
    static constexpr qreal kBorderWidthPx = 1.2;
    static constexpr qreal kFillOpacity = 0.07;

    FocusRing(QWidget *child, qreal radius, QMargins padding, Clock &clock, QWidget *parent = nullptr);

    void setFocused(bool focused);
    bool isFocused() const { return m_focused; }
    QWidget *child() const { return m_child; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_child;
    qreal m_radius;
    bool m_focused = false;
    qreal m_shown = 0; // 0 unfocused, 1 focused
    qreal m_from = 0;
    ClockAnimation m_fade;
};
