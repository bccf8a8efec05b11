/*
 * Collects requests for a text fit and lets one at a time through to the hooks. A layout report
 * starts a pending fit after the frame, and a changed size also arms a timer that requests
 * another. The pending and probing flags carry requests between these steps.
 */
#include "screen_models/stage/stage_fit_scheduler.h"

#include <exception>

StageFitScheduler::StageFitScheduler(Clock &clock, Hooks hooks) : m_clock(clock), m_hooks(std::move(hooks)) {}

void StageFitScheduler::scheduleAutoFit(QSizeF size)
{
    const std::optional<QSizeF> before = m_lastSize;
    m_lastSize = size;
    if (before && *before != size) {
        m_debounce = m_clock.singleShot(kResizeDebounce, [this, size] {
            m_debounce = TimerHandle();
            m_fitPending = true;
            maybeRunAutoFit(size);
        });
    }
    maybeRunAutoFit(size);
}

void StageFitScheduler::maybeRunAutoFit(QSizeF size)
{
    // A request turned away here keeps its pending flag, so a later layout or the end of the
    // running fit can take it up.
    if (!m_fitPending || m_probing || !m_hooks.canFit())
        return;
    m_fitPending = false;
    // Set before the frame ends, so layouts in between cannot queue a second fit.
    m_probing = true;
    m_hooks.afterFrame([this, size] { runAutoFit(size); });
}

void StageFitScheduler::runAutoFit(QSizeF size)
{
    // Probing ends also when the fit fails, so a pending fit still runs before the failure goes on.
    std::exception_ptr failure;
    try {
        m_hooks.fit(size);
    } catch (...) {
        failure = std::current_exception();
    }
    m_probing = false;
    // Uses the newest reported size, as the area may have changed during the fit.
    if (m_fitPending)
        maybeRunAutoFit(m_lastSize.value_or(size));
    if (failure)
        std::rethrow_exception(failure);
}
