#pragma once

#include "common/async/fill_once.h"
#include "common/async/task.h"
#include "common/clock.h"
#include "common/observable/broadcast.h"
#include "common/observable/value_holder.h"

#include <QString>
#include <chrono>
#include <exception>
#include <functional>

// Where an interactive sign-in stands: waiting for the browser, or trading its answer for an account.
enum class SignInPhase { browserWait, exchanging };

// "SignInPhase.browserWait" or "SignInPhase.exchanging".
QString signInPhaseName(SignInPhase phase);

// A sign-in step that the user cancelled (timedOut false) or that ran past its limit; callers
// treat it as a quiet cancel, never as an error to show.
class SignInCancelledException : public std::exception {
public:
    explicit SignInCancelledException(bool timedOut) : m_timedOut(timedOut) {}
    bool timedOut() const { return m_timedOut; }
    const char *what() const noexcept override
    {
        return m_timedOut ? "SignInCancelledException(timedOut)" : "SignInCancelledException";
    }

private:
    bool m_timedOut;
};

// The handle of one sign-in attempt: the user's cancel, once and for good, and the phase the
// attempt shows. Its owner (the attempt's screen) destroys it when the attempt ends.
class SignInCancellation {
public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    // Runs the callback when the attempt is cancelled; at once when it is already.
    [[nodiscard]] Subscription onCancel(std::function<void()> callback);

    const ValueHolder<SignInPhase> &phase() const { return m_phase; }
    [[nodiscard]] Subscription subscribePhase(std::function<void(const SignInPhase &)> callback)
    {
        return m_phase.subscribe(std::move(callback));
    }
    void enterBrowserWait() { m_phase.set(SignInPhase::browserWait); }
    void enterExchanging() { m_phase.set(SignInPhase::exchanging); }

private:
    bool m_cancelled = false;
    Broadcast<bool> m_cancelSignal;
    ValueHolder<SignInPhase> m_phase{SignInPhase::browserWait};
};

// The limit of every provider exchange of a sign-in.
inline constexpr std::chrono::seconds kSignInExchangeLimit{30};

// Awaits the operation until it ends, the attempt is cancelled (SignInCancelledException, not
// timed out) or the limit passes (timed out), whichever comes first. The operation is not
// stopped: its late result is dropped.
template<typename T>
Task<T> awaitCancelable(Task<T> operation, SignInCancellation *cancellation, Clock &clock,
                        std::chrono::milliseconds limit = kSignInExchangeLimit)
{
    FillOnce<T> slot;
    const auto drive = [](Task<T> task, FillOnce<T> result) -> Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                result.fill();
            } else {
                result.fill(co_await task);
            }
        } catch (...) {
            result.fail(std::current_exception());
        }
    };
    // The operation's own driver lives on until it ends, whoever won.
    drive(std::move(operation), slot);
    TimerHandle timer;
    Subscription cancelled;
    if (!slot.isFilled()) {
        timer = clock.singleShot(limit, [slot]() mutable { slot.fail(std::make_exception_ptr(SignInCancelledException(true))); });
        if (cancellation)
            cancelled = cancellation->onCancel(
                [slot]() mutable { slot.fail(std::make_exception_ptr(SignInCancelledException(false))); });
    }
    co_return co_await slot.wait();
}
