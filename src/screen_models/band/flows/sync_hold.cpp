/*
 * Keeps a flag that both a one-shot timer and a count of entries into error can end through the
 * same path, which then calls the callback; cancelling drops the flag silently.
 */
#include "screen_models/band/flows/sync_hold.h"

SyncHold::SyncHold(Clock &clock, SyncPhase initialPhase, std::function<void()> changed, std::chrono::milliseconds ceiling)
    : m_clock(clock), m_changed(std::move(changed)), m_lastPhase(initialPhase), m_ceilingLength(ceiling)
{
}

void SyncHold::start(SyncPhase phaseNow)
{
    m_held = true;
    m_errorCount = phaseNow == SyncPhase::error ? 1 : 0;
    m_ceiling = m_clock.singleShot(m_ceilingLength, [this] { end(); });
}

void SyncHold::phaseChanged(SyncPhase phase)
{
    const bool enteredError = phase == SyncPhase::error && m_lastPhase != SyncPhase::error;
    m_lastPhase = phase;
    if (!m_held || !enteredError)
        return;
    if (++m_errorCount >= 2)
        end();
}

void SyncHold::cancel()
{
    m_ceiling.cancel();
    m_held = false;
}

void SyncHold::end()
{
    m_ceiling.cancel();
    if (!m_held)
        return;
    // Cleared before the callback runs, so isHeld() already answers false inside it.
    m_held = false;
    if (m_changed)
        m_changed();
}
