#pragma once

#include "common/clock.h"
#include "screen_models/metronome/metronome_sequence.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class MetronomeTick;

struct AppTheme;

// The pendulum's 64 × 64 box; it repaints only when the tick changes. With tap handlers it takes
// taps and double taps (a tap waits out the double-tap interval first), else no pointer input.
class MetronomeBox final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSidePx = 64;

    MetronomeBox(MetronomeTick &tick, Clock &clock, const AppTheme &theme, QWidget *parent = nullptr);
    void setTapHandlers(std::function<void()> onTap, std::function<void()> onDoubleTap);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    MetronomeTick &m_tick;
    Clock &m_clock;
    QColor m_fill, m_border, m_accent, m_outline;
    std::function<void()> m_onTap;
    std::function<void()> m_onDoubleTap;
    TimerHandle m_tapWait;
    bool m_swallowRelease = false;
};

// The metronome's indicator: the pendulum box with the count-in number 4 px above it, driven by its
// own beat clock over the page's tick. The number is a sibling that takes no pointer input, so only
// the box stands in the chart's way; it changes only when the count advances or ends.
class MetronomeIndicator final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNumberHeightPx = 48;
    static constexpr int kNumberGapPx = 4;

    struct Options {
        MetronomeIndicatorConfig config;
        std::function<void()> onCountInComplete;
        std::function<void()> onTap;       // none on the stage
        std::function<void()> onDoubleTap; // none on the stage
        std::function<double()> refreshRateHz;
    };

    // The parent is the area the indicator stands in; the number goes there too.
    MetronomeIndicator(MetronomeTick &tick, Clock &clock, const AppTheme &theme, Options options, QWidget *parent);
    ~MetronomeIndicator() override;

    void setConfig(const MetronomeIndicatorConfig &config) { m_sequence.setConfig(config); }
    const MetronomeSequence &sequence() const { return m_sequence; }
    MetronomeBox *box() const { return m_box; }
    QLabel *countInLabel() const { return m_number; }

protected:
    void moveEvent(QMoveEvent *event) override;

private:
    void showCountIn();

    QPointer<QLabel> m_number;
    MetronomeBox *m_box;
    bool m_built = false;
    MetronomeSequence m_sequence;
};
