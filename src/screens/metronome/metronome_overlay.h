#pragma once

#include "common/async/frame_ticker.h"
#include "common/observable/subscription.h"
#include "screen_models/metronome/metronome_overlay_position.h"
#include "shell/theme/app_theme.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <optional>

class Clock;
class DockFootprint;
class MetronomeEdgeGlow;
class MetronomeHost;
class MetronomeIndicator;
class QWidget;

// The metronome over a page's area while it is on: the indicator at the bottom right, out of the
// docked player's way (moving there over 180 ms, easing out), and on the chart view the edge glow
// under it across the whole area. Every start builds a fresh indicator; the count-in ending and
// the flags reach the same indicator without a restart.
class MetronomeOverlay final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kMoveDuration{180};

    struct Options {
        bool edgeGlow = false;              // the chart view
        bool pausable = false;              // the chart view: its pause stops the indicator
        std::function<void()> onTap;        // the chart view's flash toggle
        std::function<void()> onDoubleTap;  // the chart view's pause toggle
        std::function<double()> refreshRateHz;
    };

    MetronomeOverlay(QWidget *area, MetronomeHost &host, DockFootprint &dock, Clock &clock, AppTheme theme, Options options);
    ~MetronomeOverlay() override;

    // Shows what the host holds now; the page calls it whenever the host reports a change.
    void refresh();
    MetronomeIndicator *indicator() const;
    MetronomeEdgeGlow *edgeGlow() const;
    // Where the indicator is heading.
    MetronomeOverlayPosition targetPosition() const { return m_target; }
    // The top of the indicator's column (its box with the count-in number's room over it) where the
    // indicator is heading, in the area's coordinates; none while no indicator shows.
    std::optional<int> columnTop() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(bool animate);
    void moveIndicator(const MetronomeOverlayPosition &position);

    QWidget *m_area;
    MetronomeHost &m_host;
    DockFootprint &m_dock;
    Clock &m_clock;
    AppTheme m_theme;
    Options m_options;
    QPointer<MetronomeIndicator> m_indicator;
    QPointer<MetronomeEdgeGlow> m_glow;
    int m_shownRun = 0;
    MetronomeOverlayPosition m_from;
    MetronomeOverlayPosition m_shown;
    MetronomeOverlayPosition m_target;
    FrameTicker m_move;
    Subscription m_countingIn;
    Subscription m_flash;
    Subscription m_footprint;
};
