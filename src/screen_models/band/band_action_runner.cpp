/*
 * Runs one action at a time behind a busy flag, keeps any exception it throws and turns that into
 * at most one message after the action has ended. Whether a message appears and whether the action
 * succeeded are separate answers: a cancelled sign-in shows nothing, yet run still answers false.
 */
#include "screen_models/band/band_action_runner.h"

#include "band/join_api_exception.h"
#include "common/errors.h"
#include "signin/sign_in_cancellation.h"
#include "sync/account/auth_exception.h"

// Rethrows the stored exception so the catch clauses can sort it by type. The pointer must not be
// null; run calls this only after a failure.
std::optional<QString> bandActionFailureText(const std::exception_ptr &error, const QString &prefix,
                                             const std::optional<QString> &sessionLostMessage)
{
    try {
        std::rethrow_exception(error);
    } catch (const SignInCancelledException &cancelled) {
        if (!cancelled.timedOut())
            return std::nullopt;
        return sessionLostMessage.value_or(QStringLiteral("Sign-in timed out - try again"));
    } catch (const JoinApiException &join) {
        return join.message();
    } catch (const AuthException &auth) {
        return auth.userMessage();
    } catch (const StateError &state) {
        // The match is on the exact message text, so rewording that error where it is thrown would
        // send it to the prefixed form below.
        if (state.message() == QLatin1String("Not signed in"))
            return sessionLostMessage.value_or(kSessionNotVerifiedMessage);
        return prefix + QStringLiteral(": ") + state.message();
    } catch (...) {
        return prefix + QStringLiteral(": ") + describeException(error);
    }
}

// The action is taken by value and so lives in the coroutine frame, which keeps a lambda's
// captures alive while its task is suspended.
Task<bool> BandActionRunner::run(std::function<Task<>()> action, QString prefix, QString sessionLostMessage)
{
    if (m_busy.value())
        co_return false;
    const LifeToken alive = m_life.token();
    // Nothing suspends between the test of the flag and this line, so a second call on the same
    // thread cannot slip in between.
    m_busy.set(true);
    std::exception_ptr failure;
    try {
        Task<> running = action();
        co_await running;
    } catch (...) {
        failure = std::current_exception();
    }
    // From here on members are used, so a runner that has gone reports the outcome without a
    // message or a busy change.
    if (!alive)
        co_return !failure;
    if (failure) {
        // Null and empty differ here: an empty but non-null text counts as given and would be
        // shown.
        const std::optional<QString> sessionLost = sessionLostMessage.isNull() ? std::nullopt : std::optional(sessionLostMessage);
        if (const std::optional<QString> text = bandActionFailureText(failure, prefix, sessionLost))
            m_showFailure(*text);
    }
    m_busy.set(false);
    co_return !failure;
}
