#pragma once

#include "common/clock.h"
#include "shell/tour/model/coach_mark_stop.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <optional>
#include <vector>

class CoachMarkOverlay;
class FirstRunCoachTour;

// Draws the tour's current stop over the whole window, in the window's coach-mark layer: it finds
// the live stop's targets after each frame, puts the hole around all of them, and lets pointer
// input through the layer only inside the hole.
class FirstRunCoachTourHost final : public QWidget {
    Q_OBJECT
public:
    // A change of stop (or to none) cross-fades the old drawing into the new one.
    static constexpr std::chrono::milliseconds kCrossFadeMs{150};

    FirstRunCoachTourHost(FirstRunCoachTour &tour, Clock &clock, QWidget *layer);
    ~FirstRunCoachTourHost() override;

    // The overlay shown, or none without a stop.
    CoachMarkOverlay *overlay() const;
    // The union of the live stop's targets in window coordinates, once found.
    std::optional<QRectF> resolvedRect() const { return m_resolvedRect; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void scheduleResolve();
    void resolve();
    void watchTargets();

    FirstRunCoachTour &m_tour;
    Clock &m_clock;
    QWidget *m_layer;
    QPointer<CoachMarkOverlay> m_overlay;
    std::optional<QRectF> m_resolvedRect;
    std::optional<CoachMarkStopId> m_shownStop;
    bool m_resolveScheduled = false;
    std::vector<QPointer<QWidget>> m_watched;
};
