#pragma once

#include "common/async/owned_task.h"
#include "common/async/task.h"
#include "common/clock.h"
#include "common/observable/subscription.h"
#include "shell/tour/model/coach_mark_stop.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class AppKeyFilter;
class QKeyEvent;
class SettingsRepository;

// The first-run coach-mark tour: five stops, each pointing at a control that registers itself as
// the stop's target. The user goes on by using the control (its screen calls notifyAdvance) or
// with Next, which performs the control's action. Back looks at earlier stops without leaving the
// live one. Listeners hear of every change through changed(). One tour lives for the process.
class FirstRunCoachTour final : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;
    // What identifies a registered target: the object whose box the tour's hole goes around.
    using TargetKey = const QObject *;

    // A live stop without a registered target for this long ends the tour, not marked done.
    static constexpr std::chrono::seconds kResolveTimeout{4};
    static inline const QString kDoneKey = QStringLiteral("first_run_coach_tour_done");

    // While the tour runs, Enter and Esc are taken from the app-wide key filter's early handlers.
    FirstRunCoachTour(Clock &clock, AppKeyFilter &keys, QObject *parent = nullptr);
    ~FirstRunCoachTour() override;

    // Starts the tour unless it runs already or the settings say it was done; a failed read leaves
    // it inactive. Never fails.
    OwnedTask<> maybeStart(SettingsRepository &settings);

    // A target of the live stop; ignored for another stop, while inactive, or for a key already in.
    void registerTarget(CoachMarkStopId stop, TargetKey key, Action onNext, Action onDone);
    void unregisterTarget(TargetKey key);

    // A screen reports that the user performed the live stop's action.
    void notifyAdvance(CoachMarkStopId stop);
    // The card's Next (Done at the last stop), also Enter.
    void performNext();
    // The card's Back: shows the stop before the displayed one in review.
    void goBack();
    // The card's Skip, also Esc: ends the tour and marks it done.
    void skip();

    bool tourActive() const { return m_active; }
    // The stop being lived, whether or not an earlier one is reviewed; none while inactive.
    std::optional<CoachMarkStopId> liveStopId() const;
    bool reviewing() const { return m_active && m_reviewIndex.has_value(); }
    // Derived from the displayed stop (the reviewed one, else the live one); empty when inactive.
    std::optional<CoachMarkStop> currentStop() const;
    int stopNumber() const;
    bool canGoBack() const;
    bool isLastStop() const;
    // The registered targets, in registration order.
    std::vector<TargetKey> targetKeys() const;

signals:
    void changed();

private:
    struct Target {
        TargetKey key;
        Action onNext;
        Action onDone;
    };

    int displayIndex() const { return m_reviewIndex.value_or(m_liveIndex); }
    std::vector<Target>::iterator findTarget(TargetKey key);
    void armResolveTimer();
    void armKeyHandlers();
    bool onKey(const QKeyEvent &event);
    void notifyDeferred();
    void finish(bool markDone);

    Clock &m_clock;
    AppKeyFilter &m_keys;
    bool m_active = false;
    int m_liveIndex = 0;
    std::optional<int> m_reviewIndex;
    std::vector<Target> m_targets;
    SettingsRepository *m_settings = nullptr;
    TimerHandle m_resolveTimer;
    bool m_notifyScheduled = false;
    Subscription m_keyHandler;
};
