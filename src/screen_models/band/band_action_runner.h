#pragma once

#include "common/async/life_guard.h"
#include "common/async/task.h"
#include "common/observable/value_holder.h"

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

inline const QString kSessionNotVerifiedMessage =
    QStringLiteral("Couldn't verify your session - sign out from the menu above, then try again.");

// The message bar for a failed band or account action; none for a sign-in the user cancelled.
// A timed-out sign-in and a "Not signed in" state error give the session-lost text when one is
// given; join and account errors their own text; anything else the prefix, ": " and its text.
std::optional<QString> bandActionFailureText(const std::exception_ptr &error, const QString &prefix,
                                             const std::optional<QString> &sessionLostMessage);

// Runs the Rodo Dad's band and account actions one at a time and turns a failure into one
// message. Owned by the screen: an action that ends after the runner has gone touches nothing.
class BandActionRunner {
public:
    // Removes the message bar on screen and shows this one.
    using ShowFailure = std::function<void(const QString &text)>;

    explicit BandActionRunner(ShowFailure showFailure) : m_showFailure(std::move(showFailure)) {}
    BandActionRunner(const BandActionRunner &) = delete;
    BandActionRunner &operator=(const BandActionRunner &) = delete;
    ~BandActionRunner() { m_life.end(); }

    bool busy() const { return m_busy.value(); }
    ValueHolder<bool> &busyChanges() { return m_busy; }

    // Answers false at once, without running the action or showing anything, while another runs.
    // Otherwise true when the action finished (also when the runner went meanwhile), false when
    // it failed. A null sessionLostMessage means none.
    Task<bool> run(std::function<Task<>()> action, QString prefix, QString sessionLostMessage = QString());

private:
    ShowFailure m_showFailure;
    ValueHolder<bool> m_busy{false};
    LifeGuard m_life;
};
