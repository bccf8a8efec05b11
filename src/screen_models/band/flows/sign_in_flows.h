#pragma once

#include "common/async/life_guard.h"
#include "common/async/task.h"
#include "common/clock.h"
#include "common/observable/subscription.h"
#include "common/observable/value_holder.h"
#include "screen_models/band/flows/sync_hold.h"
#include "signin/sign_in_cancellation.h"
#include "sync/account/auth_user.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AuthService;
class BandManager;
class CloudLaunchGuard;
class MarketingConsentStore;
class SyncStatusController;

// The address a sign-in code went to, and whether verifying it links the code to the current
// guest account.
struct PendingEmailCode {
    QString email;
    bool upgrade = false;
    bool operator==(const PendingEmailCode &) const = default;
};

struct SignInFlowsServices {
    AuthService &auth;
    BandManager &bandManager;
    CloudLaunchGuard &guard;
    SyncStatusController &syncStatus;
    // None: consent is never recorded.
    MarketingConsentStore *consent;
    Clock &clock;
    // After a sign-in, the nudge to start another band is worked out again.
    std::function<void()> recomputeNudge;
    std::chrono::milliseconds resendDelay = std::chrono::seconds(60);
    std::chrono::milliseconds syncHoldCeiling = SyncHold::kCeiling;
};

// The Rodo Dad's sign-in: one run at a time, which signs in, lets the launch guard decide,
// bootstraps the user's bands and carries memberships over when the account switched; the
// pending e-mail code with its 60-second resend; and the sync hold after an account switch.
// Failures show in the state, never leave it: a cancel by the user shows nothing.
class SignInFlows {
public:
    struct State {
        bool signingIn = false;
        SignInPhase phase = SignInPhase::browserWait;
        std::optional<QString> error;
        std::optional<QString> errorDetail;
        bool timedOut = false;
        std::optional<PendingEmailCode> pendingEmailCode;
        bool canResendEmailCode = false;
        bool marketingOptIn = false;
        // A run that switched accounts is finishing.
        bool accountSwitching = false;
        // The sync hold runs.
        bool syncHold = false;
        bool operator==(const State &) const = default;
        // The account strip has a sign-in to tell of: one runs, failed, timed out or awaits its code.
        bool needsTheStrip() const { return signingIn || error || timedOut || pendingEmailCode; }
    };

    // Signs in with the run's cancellation and gives the signed-in user.
    using Operation = std::function<Task<AuthUser>(SignInCancellation *cancellation)>;

    explicit SignInFlows(SignInFlowsServices services);
    SignInFlows(const SignInFlows &) = delete;
    SignInFlows &operator=(const SignInFlows &) = delete;
    ~SignInFlows();

    ValueHolder<State> &state() { return m_state; }
    const State &current() const { return m_state.value(); }
    // The active cloud band's sync errors show as syncing.
    bool holdsSyncErrors() const { return m_state.value().accountSwitching || m_state.value().syncHold; }
    // Esc cancels: a sign-in runs or a code is pending.
    bool cancelsSignIn() const { return m_state.value().signingIn || m_state.value().pendingEmailCode.has_value(); }

    // True when the run signed in; false when one already ran, or it failed or was cancelled.
    Task<bool> runSignIn(Operation operation, bool recordMarketingConsent);
    Task<bool> signInWithGoogle();
    Task<bool> signInWithApple();
    // Links the provider to the current guest account; records no consent.
    Task<bool> linkGoogle();
    Task<bool> linkApple();

    // Sends a code; a failure reaches the caller (the address dialog shows it).
    Task<> sendEmailCode(QString address, bool upgrade);
    void resendEmailCode();
    // A run of the code's verification, only with a pending code and no run going.
    Task<bool> verifyEmailCode(QString code);
    void cancelEmailCode();
    // Cancels the running sign-in, else drops the pending code.
    void cancelSignIn();
    void setMarketingOptIn(bool optIn);

private:
    void update(const std::function<void(State &)> &change);
    void armResendTimer();
    Task<> resend(PendingEmailCode pending);

    SignInFlowsServices m;
    ValueHolder<State> m_state;
    std::shared_ptr<SignInCancellation> m_cancellation;
    TimerHandle m_resendTimer;
    SyncHold m_hold;
    Subscription m_syncStatus;
    LifeGuard m_life;
};
