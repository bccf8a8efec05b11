/*
 * Runs the tour as a small state machine over the stop table, with a live index that moves only
 * forward and an optional review index that only changes what is displayed. Once the stored flag
 * allows a start, screens register targets for the live stop, and their notifyAdvance call moves
 * to the next one. Next merely runs a target's action and relies on that call to follow. Each stop
 * begins with no targets and a running timeout, and both normal and early endings go through
 * finish.
 */
#include "shell/tour/model/first_run_coach_tour.h"

#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "data/repository/settings_repository.h"
#include "shell/keyboard/app_key_filter.h"

#include <QKeyEvent>
#include <algorithm>

namespace {

void runTourAction(const FirstRunCoachTour::Action &action)
{
    // The action belongs to a screen; its failure must not escape the key or click that ran it.
    try {
        action();
    } catch (...) {
        reportUnhandledError(QStringLiteral("coach-mark tour action"), std::current_exception());
    }
}

} // namespace

FirstRunCoachTour::FirstRunCoachTour(Clock &clock, AppKeyFilter &keys, QObject *parent)
    : QObject(parent), m_clock(clock), m_keys(keys)
{
}

FirstRunCoachTour::~FirstRunCoachTour() = default;

OwnedTask<> FirstRunCoachTour::maybeStart(SettingsRepository &settings)
{
    if (m_active)
        co_return;
    std::optional<bool> done;
    try {
        Task<std::optional<bool>> reading = settings.getBool(kDoneKey);
        done = co_await reading;
    } catch (...) {
        logDebug(QStringLiteral("Coach-mark tour flag could not be read: ") + describeException(std::current_exception()));
        co_return;
    }
    // A flag that was never stored reads as empty and lets the tour start. m_active is tested
    // again because another call may have started the tour while this one awaited the read.
    if (done == true || m_active)
        co_return;
    // Only the pointer is kept, for writing the flag in finish, so the repository must outlive the
    // running tour.
    m_settings = &settings;
    m_active = true;
    m_liveIndex = 0;
    m_reviewIndex.reset();
    m_targets.clear();
    armKeyHandlers();
    emit changed();
    armResolveTimer();
}

void FirstRunCoachTour::armResolveTimer()
{
    m_resolveTimer = m_clock.singleShot(kResolveTimeout, [this] {
        if (m_active && m_targets.empty())
            finish(false);
    });
}

void FirstRunCoachTour::armKeyHandlers()
{
    m_keyHandler = m_keys.addHandler([this](const QKeyEvent &event) { return onKey(event); });
}

bool FirstRunCoachTour::onKey(const QKeyEvent &event)
{
    // A held Enter counts once: its repeats return false here instead of stepping through further
    // stops.
    if (!m_active || event.type() != QEvent::KeyPress || event.isAutoRepeat())
        return false;
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        performNext();
        return true;
    }
    if (event.key() == Qt::Key_Escape) {
        skip();
        return true;
    }
    return false;
}

std::vector<FirstRunCoachTour::Target>::iterator FirstRunCoachTour::findTarget(TargetKey key)
{
    return std::find_if(m_targets.begin(), m_targets.end(), [key](const Target &target) { return target.key == key; });
}

void FirstRunCoachTour::registerTarget(CoachMarkStopId stop, TargetKey key, Action onNext, Action onDone)
{
    // Targets are matched against the live stop, not the displayed one, so a screen can still
    // register while the user reviews an earlier caption.
    if (!m_active || stop != coachMarkStops()[static_cast<std::size_t>(m_liveIndex)].id || findTarget(key) != m_targets.end())
        return;
    m_targets.push_back({key, std::move(onNext), std::move(onDone)});
    m_resolveTimer.cancel();
    emit changed();
}

void FirstRunCoachTour::unregisterTarget(TargetKey key)
{
    const auto found = findTarget(key);
    if (found == m_targets.end())
        return;
    m_targets.erase(found);
    // The notification is queued, but the target is already gone, so targetKeys() is right even
    // before listeners hear of it.
    notifyDeferred();
    // Losing the last target, for instance when its screen closes, gives a replacement the full
    // timeout again before the tour ends.
    if (m_active && m_targets.empty())
        armResolveTimer();
}

void FirstRunCoachTour::notifyDeferred()
{
    // Several removals in one turn of the event loop give one notification, after the views that
    // removed their targets have gone.
    if (m_notifyScheduled)
        return;
    m_notifyScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_notifyScheduled = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

void FirstRunCoachTour::notifyAdvance(CoachMarkStopId stop)
{
    // liveStopId() is empty while inactive, so this also drops reports made outside the tour, as
    // well as late or repeated ones for a stop already passed.
    if (liveStopId() != stop)
        return;
    m_reviewIndex.reset();
    if (m_liveIndex + 1 < kCoachMarkStopCount) {
        ++m_liveIndex;
        // The old targets belong to the previous stop; left in, they would keep the timeout from
        // ending a stop whose control never appears.
        m_targets.clear();
        emit changed();
        armResolveTimer();
        return;
    }
    finish(true);
}

void FirstRunCoachTour::performNext()
{
    if (!m_active)
        return;
    if (m_reviewIndex) {
        const int next = *m_reviewIndex + 1;
        // With live index 3 and review index 1, Next shows index 2; the next press computes 3,
        // which is not below the live index, so review ends and the live stop shows again.
        m_reviewIndex = next < m_liveIndex ? std::optional<int>(next) : std::nullopt;
        emit changed();
        return;
    }
    if (m_liveIndex == kCoachMarkStopCount - 1) {
        // The action is copied out because finish clears the targets. It runs after the tour has
        // become inactive, so any notifyAdvance it causes is ignored.
        Action done;
        for (const Target &target : m_targets) {
            if (target.onDone) {
                done = target.onDone;
                break;
            }
        }
        finish(true);
        if (done)
            runTourAction(done);
        return;
    }
    // The first target with an action wins. The live index is not touched here, and without such
    // an action Next leaves the tour where it is.
    for (const Target &target : m_targets) {
        if (target.onNext) {
            const Action next = target.onNext; // the action may change the targets
            runTourAction(next);
            return;
        }
    }
}

void FirstRunCoachTour::goBack()
{
    if (!canGoBack())
        return;
    m_reviewIndex = displayIndex() - 1;
    emit changed();
}

void FirstRunCoachTour::skip()
{
    finish(true);
}

void FirstRunCoachTour::finish(bool markDone)
{
    m_resolveTimer.cancel();
    if (!m_active)
        return;
    // The state is cleared before changed() goes out, so listeners already see an inactive tour
    // with no stop and no targets.
    m_keyHandler.release();
    m_active = false;
    m_reviewIndex.reset();
    m_targets.clear();
    emit changed();
    // The flag is written without waiting, and only when markDone is set; a tour ended by the
    // timeout can therefore start again later.
    SettingsRepository *settings = std::exchange(m_settings, nullptr);
    if (markDone && settings != nullptr)
        fireAndForget(settings->setBool(kDoneKey, true), QStringLiteral("coach-mark tour done flag"));
}

std::optional<CoachMarkStopId> FirstRunCoachTour::liveStopId() const
{
    if (!m_active)
        return std::nullopt;
    return coachMarkStops()[static_cast<std::size_t>(m_liveIndex)].id;
}

std::optional<CoachMarkStop> FirstRunCoachTour::currentStop() const
{
    if (!m_active)
        return std::nullopt;
    return coachMarkStops()[static_cast<std::size_t>(displayIndex())];
}

int FirstRunCoachTour::stopNumber() const
{
    return m_active ? displayIndex() + 1 : 0;
}

bool FirstRunCoachTour::canGoBack() const
{
    return m_active && displayIndex() > 0;
}

bool FirstRunCoachTour::isLastStop() const
{
    return m_active && displayIndex() == kCoachMarkStopCount - 1;
}

std::vector<FirstRunCoachTour::TargetKey> FirstRunCoachTour::targetKeys() const
{
    std::vector<TargetKey> keys;
    if (!m_active)
        return keys;
    for (const Target &target : m_targets)
        keys.push_back(target.key);
    return keys;
}
