/*
 * Decides the text size of the song on stage and keeps the user's own choice in the settings.
 * Loading a song starts it at the baseline and then reads its stored size; while there is none, a
 * fit searches for the largest size the probe accepts. A manual change takes over at once and is
 * saved by a delayed write, which a song change or destruction brings forward. Stored sizes and
 * fit results pass through shared members, and the callback reports each new state after it is
 * set.
 */
#include "screen_models/stage/performance_text_fit_controller.h"

#include "common/async/fire_and_forget.h"
#include "data/repository/settings_repository.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kEscapeDepth = 6;

double clampSize(double size)
{
    return std::clamp(size, PerformanceTextFitController::kMinSize, PerformanceTextFitController::kMaxSize);
}

} // namespace

PerformanceTextFitController::PerformanceTextFitController(SettingsRepository &settings, Clock &clock, std::function<void()> onChanged)
    : m_settings(settings), m_clock(clock), m_onChanged(std::move(onChanged))
{
}

PerformanceTextFitController::~PerformanceTextFitController()
{
    // Ending the life first makes reads still waiting return without touching this object. The
    // flush after it still uses the settings, so they must outlive the controller.
    m_life.end();
    flushPendingWrite();
}

QString PerformanceTextFitController::manualSizeSettingKey(const QString &songId)
{
    return QStringLiteral("performance_manual_size_") + songId;
}

QString PerformanceTextFitController::fitCacheKey(const QString &songId, QSizeF area, double baseline, const QString &fitInputs)
{
    return songId + QLatin1Char('|') + QString::number(qRound(area.width())) + QLatin1Char('|') + QString::number(qRound(area.height()))
           + QLatin1Char('|') + QString::number(qRound(baseline)) + QLatin1Char('|') + fitInputs;
}

Task<> PerformanceTextFitController::loadBaseline()
{
    return readBaseline(m_life.token(), this);
}

Task<> PerformanceTextFitController::readBaseline(LifeToken alive, PerformanceTextFitController *self)
{
    Task<std::optional<qint64>> read = self->m_settings.getInt(QString::fromLatin1(kBaselineKey));
    const std::optional<qint64> stored = co_await read;
    // The token is tested before anything is done through self, because the controller may have
    // gone during the wait.
    if (!alive || !stored)
        co_return;
    self->m_baseline = clampSize(static_cast<double>(*stored));
    self->m_onChanged();
}

// Not a coroutine itself: the flush, the switch of song and the callback have run by the time the
// caller gets the task, and only the read of the stored size is left to await.
Task<> PerformanceTextFitController::loadFor(QString songId)
{
    // Must come before the song id changes, or the old song's size would be written under the new
    // song's key.
    flushPendingWrite();
    m_songId = songId;
    const quint64 ticket = m_generation.advance();
    m_manual.reset();
    m_automatic = m_baseline;
    m_onChanged();
    return readManual(m_life.token(), this, std::move(songId), ticket);
}

Task<> PerformanceTextFitController::readManual(LifeToken alive, PerformanceTextFitController *self, QString songId, quint64 ticket)
{
    Task<std::optional<qint64>> read = self->m_settings.getInt(manualSizeSettingKey(songId));
    const std::optional<qint64> stored = co_await read;
    // A ticket that is no longer current means another load, a manual change or a reset came
    // during the read, and the stored value must not replace it. A stored 0 is what a reset writes
    // and leaves the size automatic.
    if (!alive || !self->m_generation.isCurrent(ticket) || !stored || *stored == 0)
        co_return;
    self->m_manual = clampSize(static_cast<double>(*stored));
    self->m_onChanged();
}

void PerformanceTextFitController::setManual(double size)
{
    const double clamped = clampSize(size);
    // An empty manual size equals no number, so choosing the very size that automatic shows still
    // makes it manual.
    if (m_manual == clamped)
        return;
    m_generation.advance();
    m_manual = clamped;
    m_onChanged();
    // The song and size are read when the timer fires, not captured now.
    m_pendingWrite = m_clock.singleShot(kWriteDelay, [this] {
        m_pendingWrite = TimerHandle();
        if (m_songId && m_manual)
            writeSize(*m_songId, qRound(*m_manual));
    });
}

void PerformanceTextFitController::step(int direction)
{
    // From an automatic 28, +1 gives a manual 30; from 40 it stays at 40 through the clamp, but
    // becomes manual.
    setManual(shownSize() + kSizeStep * direction);
}

void PerformanceTextFitController::resetToAuto()
{
    if (!m_manual)
        return;
    m_generation.advance();
    m_manual.reset();
    m_onChanged();
    // Without this the delayed write could put the old size back over the 0.
    m_pendingWrite.cancel();
    if (m_songId)
        writeSize(*m_songId, 0);
}

void PerformanceTextFitController::flushPendingWrite()
{
    if (!m_pendingWrite.isScheduled())
        return;
    m_pendingWrite.cancel();
    if (m_songId && m_manual)
        writeSize(*m_songId, qRound(*m_manual));
}

void PerformanceTextFitController::writeSize(const QString &songId, int size)
{
    fireAndForget(m_settings.setInt(manualSizeSettingKey(songId), size), QStringLiteral("stage text size"));
}

void PerformanceTextFitController::resolveAuto(const Probe &probe, QSizeF area, const QString &fitInputs)
{
    if (m_manual || !m_songId)
        return;
    const QString key = fitCacheKey(*m_songId, area, m_baseline, fitInputs);
    if (const auto cached = m_fitCache.constFind(key); cached != m_fitCache.constEnd()) {
        applyAuto(*cached);
        return;
    }
    // Baseline 27 gives 16 + 2 * ceil(5.5) = 28. The baseline lies within 16..40, so the start
    // does too and there is at least one candidate.
    const double start = kMinSize + kSizeStep * std::ceil((m_baseline - kMinSize) / kSizeStep);
    std::vector<double> candidates;
    for (double size = start; size <= kMaxSize; size += kSizeStep)
        candidates.push_back(size);

    std::optional<double> result;
    int lo = 0;
    int hi = static_cast<int>(candidates.size()) - 1;
    // The bisection relies on a chart that fits at one size also fitting at smaller ones. From
    // start 28 it probes 34 first; if that fits, 38, and if that does not, 36.
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (probe(candidates[static_cast<std::size_t>(mid)])) {
            result = candidates[static_cast<std::size_t>(mid)];
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (!result) {
        // Even the start is too big: go down by at most six, never below the least size.
        const double floor = std::max(start - kEscapeDepth, kMinSize);
        // Start 28 tries 26, 24 and 22; start 18 tries only 16, and start 16 nothing.
        for (double size = start - kSizeStep; size >= floor && !result; size -= kSizeStep) {
            if (probe(size))
                result = size;
        }
    }
    const double size = result.value_or(m_baseline);
    // The fallback to the baseline is cached too, so a chart that fits nowhere is not probed again
    // for the same key.
    m_fitCache.insert(key, size);
    applyAuto(size);
}

void PerformanceTextFitController::applyAuto(double size)
{
    if (m_automatic == size)
        return;
    m_automatic = size;
    m_onChanged();
}
