/*
 * Runs sign-ins and account links through one shared coroutine and keeps what the user sees of
 * them in a single observable state. A run signs in, consults the launch guard, loads the bands
 * and, if the account changed, carries memberships over before a sync hold begins. E-mail sign-in
 * adds a step before that: sending a code stores it as pending, and verifying it starts an
 * ordinary run. Life tokens guard the state after waits, since a run can outlast this object.
 */
#include "screen_models/band/flows/sign_in_flows.h"

#include "band/band_manager.h"
#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "signin/cloud_launch_guard.h"
#include "sync/account/auth_exception.h"
#include "sync/account/auth_service.h"
#include "sync/account/marketing_consent_store.h"
#include "sync/sync_status_controller.h"

// The services are moved into m first, so the hold must be built from m and not from the
// parameter. When the hold ends, its callback clears the flag that masks sync errors.
SignInFlows::SignInFlows(SignInFlowsServices services)
    : m(std::move(services)), m_hold(m.clock, m.syncStatus.phase(), [this] { update([](State &state) { state.syncHold = false; }); }, m.syncHoldCeiling)
{
    m_syncStatus = m.syncStatus.subscribe([this](const SyncStatus &status) { m_hold.phaseChanged(status.phase); });
}

SignInFlows::~SignInFlows()
{
    // Life ends before the cancel, so whatever the cancel sets off already finds its token dead
    // and leaves the members alone.
    m_life.end();
    if (m_cancellation)
        m_cancellation->cancel();
}

void SignInFlows::update(const std::function<void(State &)> &change)
{
    // The change is made on a copy and set once, so fields changed together are published
    // together.
    State next = m_state.value();
    change(next);
    m_state.set(next);
}

Task<bool> SignInFlows::runSignIn(Operation operation, bool recordMarketingConsent)
{
    if (m_state.value().signingIn)
        co_return false;
    const LifeToken alive = m_life.token();
    const std::optional<AuthUser> previous = m.auth.currentUser();
    // The old user id is taken before the operation runs, because afterwards the current user may
    // be the new one.
    const std::optional<QString> previousUid = previous ? std::optional<QString>(previous->uid()) : std::nullopt;
    // The run holds its own share of the cancellation: the operation gets a bare pointer, which
    // must stay valid even if this object goes away during the wait.
    auto cancellation = std::make_shared<SignInCancellation>();
    m_cancellation = cancellation;
    Subscription phases = cancellation->subscribePhase([this, alive](const SignInPhase &phase) {
        if (alive)
            update([phase](State &state) { state.phase = phase; });
    });
    update([](State &state) {
        state.signingIn = true;
        state.phase = SignInPhase::browserWait;
        state.error.reset();
        state.errorDetail.reset();
        state.timedOut = false;
    });

    // A copy in the coroutine lets the later steps reach the services after this object is
    // destroyed. The services behind the references must themselves outlive the run.
    SignInFlowsServices services = m;
    bool succeeded = false;
    std::optional<State> failed;
    try {
        std::optional<QString> carryOverToken;
        // The carry-over token is captured while the old account is still signed in; after the
        // operation it would be too late to ask as that user.
        if (previousUid) {
            Task<std::optional<QString>> capturing = services.bandManager.captureCarryOverToken();
            carryOverToken = co_await capturing;
        }
        Task<AuthUser> signingIn = operation(cancellation.get());
        const AuthUser user = co_await signingIn;
        // Recording is started without waiting, so it does not delay the sign-in. The opt-in is
        // read from the state, hence the life check.
        if (recordMarketingConsent && services.consent != nullptr && alive)
            fireAndForget(services.consent->recordOptIn(m_state.value().marketingOptIn, user.uid()), QStringLiteral("marketing consent"));
        // From u1 to u2 is a switch. Linking that keeps u1 is none, and neither is a sign-in when
        // nobody was signed in before.
        const bool switched = previousUid && *previousUid != user.uid();
        if (switched && alive)
            update([](State &state) { state.accountSwitching = true; });
        // The answer itself is not used; the guard's state after the wait decides whether an
        // attended phase is needed.
        Task<bool> deciding = services.guard.mayRunUnattended(user.uid());
        co_await deciding;
        if (services.guard.state() == CloudGuardState::paused) {
            Task<> attending = services.guard.runAttendedPhase();
            co_await attending;
        }
        // The new account's bands are loaded before memberships of the old one are carried over.
        Task<> bootstrapping = services.bandManager.bootstrapFromCloud(true);
        co_await bootstrapping;
        if (switched) {
            Task<> carrying = services.bandManager.carryOverMemberships(carryOverToken, *previousUid);
            co_await carrying;
        }
        if (alive && m.recomputeNudge)
            m.recomputeNudge();
        succeeded = true;
    } catch (const SignInCancelledException &cancelled) {
        // A timeout is shown, but a cancel by the user leaves no failure behind, so the state gets
        // no error.
        if (cancelled.timedOut())
            failed = State{.timedOut = true};
        else
            failed.reset();
    } catch (const AuthException &error) {
        failed = State{.error = error.userMessage(), .errorDetail = error.detail()};
    } catch (...) {
        failed = State{.error = QStringLiteral("Sign-in didn't complete. Try again."), .errorDetail = describeException(std::current_exception())};
    }
    // Phase updates stop here, before the final state is written.
    phases = Subscription();
    if (!alive)
        co_return succeeded;
    m_cancellation.reset();
    // The switching flag is set as soon as the user differs, so the hold also starts when a later
    // step of the same run failed.
    const bool startHold = m_state.value().accountSwitching;
    update([&](State &state) {
        if (failed) {
            state.timedOut = failed->timedOut;
            state.error = failed->error;
            state.errorDetail = failed->errorDetail;
        }
        state.signingIn = false;
        // A failed verification keeps the pending code, so the user can try again.
        if (succeeded && state.pendingEmailCode) {
            state.pendingEmailCode.reset();
            state.canResendEmailCode = false;
        }
        if (startHold) {
            state.accountSwitching = false;
            state.syncHold = true;
        }
    });
    // Without this, the timer could allow a resend after the code is gone.
    if (succeeded)
        m_resendTimer.cancel();
    // The hold starts after its flag is set, so a hold that ended at once would not have its
    // clearing overwritten.
    if (startHold)
        m_hold.start(m.syncStatus.phase());
    co_return succeeded;
}

Task<bool> SignInFlows::signInWithGoogle()
{
    AuthService &auth = m.auth;
    // The operation captures the service and not this object, so it does not depend on the flows
    // staying alive. The true asks for the marketing choice to be recorded.
    Task<bool> running = runSignIn([&auth](SignInCancellation *cancellation) { return auth.signInWithGoogle(cancellation); }, true);
    co_return co_await running;
}

Task<bool> SignInFlows::signInWithApple()
{
    AuthService &auth = m.auth;
    Task<bool> running = runSignIn([&auth](SignInCancellation *cancellation) { return auth.signInWithApple(cancellation); }, true);
    co_return co_await running;
}

Task<bool> SignInFlows::linkGoogle()
{
    AuthService &auth = m.auth;
    Task<bool> running = runSignIn([&auth](SignInCancellation *cancellation) { return auth.linkGoogleAccount(cancellation); }, false);
    co_return co_await running;
}

Task<bool> SignInFlows::linkApple()
{
    AuthService &auth = m.auth;
    Task<bool> running = runSignIn([&auth](SignInCancellation *cancellation) { return auth.linkAppleAccount(cancellation); }, false);
    co_return co_await running;
}

Task<> SignInFlows::sendEmailCode(QString address, bool upgrade)
{
    const LifeToken alive = m_life.token();
    // If sending throws, the lines below are skipped: an earlier pending code and its timer stay
    // as they were.
    Task<> sending = m.auth.sendEmailSignInCode(address);
    co_await sending;
    if (!alive)
        co_return;
    update([&](State &state) {
        state.pendingEmailCode = PendingEmailCode{address, upgrade};
        state.error.reset();
        state.errorDetail.reset();
    });
    armResendTimer();
}

void SignInFlows::armResendTimer()
{
    // With the default delay, a resend becomes possible 60 seconds after a code was sent.
    m_resendTimer = m.clock.singleShot(m.resendDelay, [this] { update([](State &state) { state.canResendEmailCode = true; }); });
    update([](State &state) { state.canResendEmailCode = false; });
}

void SignInFlows::resendEmailCode()
{
    const State &state = m_state.value();
    if (!state.pendingEmailCode || !state.canResendEmailCode)
        return;
    // The pending code is copied because the next update replaces the state it is read from.
    const PendingEmailCode pending = *state.pendingEmailCode;
    // Permission is withdrawn before the send starts, so a second press during the wait does
    // nothing.
    update([](State &next) { next.canResendEmailCode = false; });
    fireAndForget(resend(pending), QStringLiteral("e-mail code resend"));
}

Task<> SignInFlows::resend(PendingEmailCode pending)
{
    const LifeToken alive = m_life.token();
    std::optional<std::pair<QString, QString>> failure;
    try {
        Task<> sending = sendEmailCode(pending.email, pending.upgrade);
        co_await sending;
    } catch (const AuthException &error) {
        failure = std::make_pair(error.userMessage(), error.detail());
    } catch (...) {
        failure = std::make_pair(QStringLiteral("Couldn't send a new code. Try again."), describeException(std::current_exception()));
    }
    if (!failure || !alive)
        co_return;
    // After a failure the user may retry at once, without another delay. On success the sending
    // has already started a new one.
    update([&](State &state) {
        state.canResendEmailCode = true;
        state.error = failure->first;
        state.errorDetail = failure->second;
    });
}

Task<bool> SignInFlows::verifyEmailCode(QString code)
{
    const State &state = m_state.value();
    if (!state.pendingEmailCode || state.signingIn)
        co_return false;
    const PendingEmailCode pending = *state.pendingEmailCode;
    AuthService &auth = m.auth;
    // Consent is recorded for a plain e-mail sign-in but not for an upgrade, in line with the
    // provider links.
    Task<bool> running = runSignIn(
        [&auth, code, pending](SignInCancellation *) { return auth.verifyEmailSignInCode(code, pending.email, pending.upgrade); }, !pending.upgrade);
    co_return co_await running;
}

void SignInFlows::cancelEmailCode()
{
    // The timer goes first, so it cannot turn the resend back on for a dropped code.
    m_resendTimer.cancel();
    update([](State &state) {
        state.pendingEmailCode.reset();
        state.canResendEmailCode = false;
        state.error.reset();
        state.errorDetail.reset();
    });
}

void SignInFlows::cancelSignIn()
{
    // A running sign-in takes precedence: cancelling a verification leaves its code pending, and a
    // further call once the run has ended drops it.
    if (m_state.value().signingIn && m_cancellation)
        m_cancellation->cancel();
    else if (m_state.value().pendingEmailCode)
        cancelEmailCode();
}

void SignInFlows::setMarketingOptIn(bool optIn)
{
    // The choice is only kept in the state here; a run reads it once its operation has signed in.
    update([optIn](State &state) { state.marketingOptIn = optIn; });
}
