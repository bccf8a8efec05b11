/*
 * Holds a page's metronome state and changes it on user actions, settings reads and the end of a
 * count-in. Changes to the on state, pause or count-in length go out through `changed()`, while
 * flash and counting in are value holders that carry their own changes. The page then asks for
 * `indicatorConfig`, which combines this state with the song's current tempo and beats per bar.
 */
#include "screen_models/metronome/metronome_host.h"

#include "common/async/fire_and_forget.h"
#include "data/repository/settings_repository.h"

#include <QPointer>

namespace {
constexpr int kMostCountInMeasures = 2;
} // namespace

MetronomeHost::MetronomeHost(Hooks hooks, QObject *parent) : QObject(parent), m_hooks(std::move(hooks))
{
}

Task<> MetronomeHost::loadMetronomeSettings()
{
    // The host may be destroyed while a read is awaited, so after each co_await the guarded
    // pointer is tested before any member is touched.
    QPointer<MetronomeHost> self(this);
    Task<> flash = reloadFlashEnabled();
    co_await flash;
    if (!self)
        co_return;
    Task<> countIn = self->loadCountInMeasures();
    co_await countIn;
}

Task<> MetronomeHost::reloadFlashEnabled()
{
    QPointer<MetronomeHost> self(this);
    Task<std::optional<bool>> read = m_hooks.settings.getBool(QString::fromLatin1(kFlashEnabledKey));
    const std::optional<bool> stored = co_await read;
    // With nothing stored, the current value stays, which is on at first.
    if (self && stored)
        self->m_flashEnabled.set(*stored);
}

Task<> MetronomeHost::loadCountInMeasures()
{
    QPointer<MetronomeHost> self(this);
    Task<std::optional<qint64>> read = m_hooks.settings.getInt(QString::fromLatin1(kCountInMeasuresKey));
    const std::optional<qint64> stored = co_await read;
    // Only 0, 1 or 2 measures are accepted; another stored number leaves the current count as it
    // is. An equal value returns too, so that the page does not rebuild for nothing.
    if (!self || !stored || *stored < 0 || *stored > kMostCountInMeasures || *stored == self->m_countInMeasures)
        co_return;
    self->m_countInMeasures = static_cast<int>(*stored);
    self->changed();
}

void MetronomeHost::toggleMetronome()
{
    if (!hasTempo()) {
        if (m_hooks.showMessage)
            m_hooks.showMessage(QString::fromLatin1(kNoTempoMessage));
        return;
    }
    if (m_on) {
        m_on = false;
        m_countingIn.set(false);
    } else {
        // The number goes up on starts only. With a count-in of 0 measures the run begins in free
        // mode straight away.
        ++m_runNumber;
        m_on = true;
        m_countingIn.set(m_countInMeasures > 0);
    }
    // Cleared both ways, so a pause never carries over into the next run. The page is told last,
    // when all the state agrees.
    m_paused = false;
    changed();
}

void MetronomeHost::stopMetronome()
{
    // A metronome already at rest sends no notification, so repeated stops are cheap.
    if (!m_on && !m_countingIn.value() && !m_paused)
        return;
    m_on = false;
    m_countingIn.set(false);
    m_paused = false;
    changed();
}

void MetronomeHost::onCountInComplete()
{
    m_countingIn.set(false);
}

void MetronomeHost::togglePause()
{
    if (!m_on)
        return;
    m_paused = !m_paused;
    changed();
}

void MetronomeHost::toggleFlash()
{
    const bool next = !m_flashEnabled.value();
    m_flashEnabled.set(next);
    // The write is not awaited: the flash switches at once, whatever becomes of the write.
    fireAndForget(m_hooks.settings.setBool(QString::fromLatin1(kFlashEnabledKey), next), QStringLiteral("metronome flash"));
}

MetronomeIndicatorConfig MetronomeHost::indicatorConfig(bool pausable) const
{
    MetronomeIndicatorConfig config;
    const std::optional<qint64> tempo = m_hooks.effectiveTempo();
    config.bpm = tempo ? static_cast<double>(*tempo) : kFallbackBpm;
    // The pause counts only for a page that can pause; elsewhere the indicator runs on even while
    // `m_paused` is set.
    config.running = !(pausable && m_paused);
    config.mode = m_countingIn.value() ? MetronomeMode::countIn : MetronomeMode::free;
    // Two measures of 4 beats make 8 count-in beats.
    config.countInBeats = m_countInMeasures * m_hooks.beatsPerBar();
    config.flashEnabled = m_flashEnabled.value();
    return config;
}

void MetronomeHost::changed()
{
    if (m_hooks.onChanged)
        m_hooks.onChanged();
}
