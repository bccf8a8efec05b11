#pragma once

#include "screen_models/autoscroll/chart_gestures.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <functional>
#include <optional>

class QAbstractScrollArea;
class QTouchEvent;
class QNativeGestureEvent;
class QMouseEvent;

// Touch and trackpad input on a chart (text or PDF): one-finger touch drags scroll it and tell
// the autoscroller a drag began, pinches change the text size in steps or the PDF zoom, sideways
// flings go to the previous or next song, and (on the stage) taps report where they landed. It also
// reports whether the whole chart fits. Touch comes from QTouchEvent, trackpad pinches from
// QNativeGestureEvent; desktops that deliver neither simply never call these.
class ChartGestureLayer final : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::function<double()> currentScale;
        std::function<void(double scale)> onScale;
        std::optional<double> scaleStep;          // the pages pass 2 for text charts; none for PDF
        std::function<void(bool fits)> onFitsChanged;
        std::function<void()> onUserDrag;         // the autoscroller's pause on a drag
        std::function<void(double x, double width)> onTap; // the stage only
        std::function<void()> onSwipePrevious;
        std::function<void()> onSwipeNext;
        bool dragsChart = true;                   // text charts: one finger scrolls the chart
    };

    ChartGestureLayer(QAbstractScrollArea *chart, Options options);

    const ChartGestureRecognizer &recognizer() const { return m_recognizer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool onTouch(QTouchEvent *event);
    bool onNativeGesture(QNativeGestureEvent *event);
    bool onMouseRelease(QMouseEvent *event);

    QPointer<QAbstractScrollArea> m_chart;
    Options m_options;
    ChartGestureRecognizer m_recognizer;
    FlingVelocityTracker m_velocity;
    int m_pointers = 0;
    QPointF m_lastFocal;
    double m_startSpan = 0;
    double m_pinchFactor = 1;
    std::optional<QPointF> m_pressAt;
};
