/*
 * Keeps a cancel request for good and passes it to waiting callbacks, whichever comes first.
 */
#include "signin/sign_in_cancellation.h"

QString signInPhaseName(SignInPhase phase)
{
    return phase == SignInPhase::browserWait ? QStringLiteral("SignInPhase.browserWait")
                                             : QStringLiteral("SignInPhase.exchanging");
}

void SignInCancellation::cancel()
{
    if (m_cancelled)
        return;
    // Set before publishing, so a callback that calls cancel() again returns early and one that
    // subscribes runs at once.
    m_cancelled = true;
    m_cancelSignal.publish(true);
}

Subscription SignInCancellation::onCancel(std::function<void()> callback)
{
    if (m_cancelled) {
        callback();
        return {};
    }
    return m_cancelSignal.subscribe([callback = std::move(callback)](const bool &) { callback(); });
}
