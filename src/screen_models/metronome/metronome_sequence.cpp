/*
 * Runs the indicator through a start delay, then through frames that turn elapsed time into beats.
 * Each frame updates the shared tick and, during a count-in, reports when the shown number changes
 * or the count is over. Starting and halting both cancel the timer and ticker before resetting the
 * state, so nothing from an earlier run reaches the new one.
 */
#include "screen_models/metronome/metronome_sequence.h"

#include "screen_models/metronome/beat_clock.h"
#include "screen_models/metronome/metronome_tick.h"

#include <cmath>

MetronomeSequence::MetronomeSequence(Clock &clock, MetronomeTick &tick, MetronomeIndicatorConfig config, Callbacks callbacks,
                                     std::function<double()> refreshRateHz)
    : m_clock(clock), m_tick(tick), m_config(config), m_callbacks(std::move(callbacks)), m_ticker(clock, std::move(refreshRateHz))
{
    if (m_config.running)
        startSequence();
}

MetronomeSequence::~MetronomeSequence()
{
    // The timer and ticker callbacks capture `this`, so both are stopped before the members go.
    m_startTimer.cancel();
    m_ticker.stop();
}

void MetronomeSequence::setConfig(const MetronomeIndicatorConfig &config)
{
    const bool wasRunning = m_config.running;
    // Stored before a start or halt, which notify listeners that may read it. A new tempo or flash
    // setting takes effect from the next frame; as elapsed time still counts from the start, going
    // from 120 to 60 bpm after 10 s moves the position from beat 20 to beat 10.
    m_config = config;
    if (config.running == wasRunning)
        return;
    if (config.running)
        startSequence();
    else
        halt();
}

std::optional<int> MetronomeSequence::countInNumber() const
{
    // Beat 0 shows no number: the first beat length after the delay passes before "1" appears.
    const bool shown = m_config.mode == MetronomeMode::countIn && m_config.running && !m_starting && !m_countInDone && m_lastWholeBeat > 0;
    return shown ? std::optional<int>(m_lastWholeBeat) : std::nullopt;
}

void MetronomeSequence::startSequence()
{
    m_startTimer.cancel();
    m_ticker.stop();
    m_countInDone = false;
    m_tick.update(false, 0, 0);
    m_starting = true;
    m_beats = 0;
    m_lastWholeBeat = 0;
    // Listeners are told after the reset, so a number left from the previous run disappears during
    // the delay.
    shownChanged();
    m_startTimer = m_clock.singleShot(kStartDelay, [this] {
        m_starting = false;
        m_ticker.stop();
        m_ticker.start([this](std::chrono::microseconds elapsed) { onFrame(elapsed); });
        shownChanged();
    });
}

void MetronomeSequence::halt()
{
    m_startTimer.cancel();
    m_ticker.stop();
    m_tick.update(false, 0, 0);
    m_starting = false;
    m_beats = 0;
    m_lastWholeBeat = 0;
    shownChanged();
}

void MetronomeSequence::onFrame(std::chrono::microseconds elapsed)
{
    const BeatPosition position = beatPositionAt(elapsed, m_config.bpm);
    m_beats = position.beats;
    const int wholeBeat = static_cast<int>(std::floor(position.beats));
    const bool countingIn = m_config.mode == MetronomeMode::countIn;
    // With 4 count-in beats, "4" shows during whole beat 4 and the count-in completes at 5.
    // Testing for greater rather than equal still completes it when a late frame skips a beat.
    if (countingIn && !m_countInDone && wholeBeat > m_config.countInBeats) {
        // Set before the callbacks, so that completion fires once per run and `countInNumber`
        // already gives none when listeners ask.
        m_countInDone = true;
        if (m_callbacks.onCountInComplete)
            m_callbacks.onCountInComplete();
        shownChanged();
    }
    m_tick.update(metronomeFrameAt(position.beats, position.phase, m_config.running, m_config.flashEnabled));
    // Many frames fall within one beat, so listeners hear only of a new whole beat. The frame that
    // ends the count-in has notified them above and is left out here.
    if (wholeBeat != m_lastWholeBeat) {
        m_lastWholeBeat = wholeBeat;
        if (countingIn && !m_countInDone && m_config.running)
            shownChanged();
    }
}

void MetronomeSequence::shownChanged()
{
    if (m_callbacks.onShownChanged)
        m_callbacks.onShownChanged();
}
