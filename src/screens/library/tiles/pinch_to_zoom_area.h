#pragma once

#include "screen_models/library/tiles/pinch_recognizer.h"

#include <QObject>
#include <functional>

class QWidget;

// Watches a list for two-finger pinches, from touch points or the trackpad's zoom gesture, and
// steps the art size through the callbacks; the events still reach the list.
class PinchToZoomArea final : public QObject {
    Q_OBJECT
public:
    PinchToZoomArea(QWidget *watched, std::function<void()> stepUp, std::function<void()> stepDown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply(PinchRecognizer::Step step);

    PinchRecognizer m_recognizer;
    std::function<void()> m_stepUp;
    std::function<void()> m_stepDown;
    double m_gestureDistance = 0; // the trackpad's zoom as the distance of two virtual fingers
};
