#pragma once

#include "common/observable/value_holder.h"

// One frame of the metronome as the painters draw it: the pendulum's position (-1..1), whether
// the weight flashes, and the edge glow (0..1).
struct MetronomeBeatFrame {
    bool flash = false;
    double swing = 0;
    double glow = 0;
    bool operator==(const MetronomeBeatFrame &) const = default;
};

// The frame shared by the indicator and the edge painter; listeners hear only of real changes,
// so frames within one beat without flash or glow repaint nothing.
class MetronomeTick {
public:
    const MetronomeBeatFrame &frame() const { return m_frame.value(); }
    void update(bool flash, double swing, double glow) { m_frame.set({flash, swing, glow}); }
    void update(const MetronomeBeatFrame &frame) { m_frame.set(frame); }
    void listen(QObject *owner, std::function<void(const MetronomeBeatFrame &)> listener) { m_frame.subscribe(owner, std::move(listener)); }
    [[nodiscard]] Subscription listen(std::function<void(const MetronomeBeatFrame &)> listener) { return m_frame.subscribe(std::move(listener)); }

private:
    ValueHolder<MetronomeBeatFrame> m_frame;
};

// The frame at a beat position: the weight flashes for the first 0.08 of a beat and the glow fades
// from 1 to 0 over its first quarter, both only while running with flash on; the pendulum swings
// out to one side by the first beat and then from side to side, at an extreme on every whole beat.
MetronomeBeatFrame metronomeFrameAt(double beats, double phase, bool running, bool flashEnabled);
