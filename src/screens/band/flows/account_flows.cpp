/*
 * Runs the account side of the band screen: signing in and out, upgrading a guest, e-mail
 * preferences, and moving a local band into a cloud band. Entry points such as mergeBand start a
 * coroutine through runGuarded with the life token and a failure text, and the coroutine gives the
 * focus back to the list when it is done. A successful sign-in can lead on to the merge offer, and
 * an accepted offer ends by working out the merge state again. Changes of the sign-in state and of
 * the merge state both reach the screen through m_changed.
 */
#include "screens/band/flows/account_flows.h"

#include "band/band_manager.h"
#include "band_rules/local_band_merge.h"
#include "common/async/after_frame.h"
#include "common/async/fire_and_forget.h"
#include "data/repository/band_sync_eligibility.h"
#include "screen_models/band/band_action_runner.h"
#include "screen_models/band/flows/band_flow_rules.h"
#include "screens/band/flows/account_menus.h"
#include "screens/band/flows/run_flow.h"
#include "screens/band/flows/merge_sheet.h"
#include "screens/band/seams/band_screen_host.h"
#include "screens/band/seams/band_screen_services.h"
#include "screens/email/email_preferences_dialog.h"
#include "screens/signin/email_code_dialog.h"
#include "settings/band_state.h"
#include "shell/desktop/external_links.h"
#include "shell/keyboard/message_bar_host.h"
#include "sync/account/auth_service.h"

#include <QUrl>

namespace {

bool signedInForReal(const std::optional<AuthUser> &user)
{
    return user && !user->isAnonymous();
}

// False for no user as well, so this is not the opposite of signedInForReal: there are three
// cases, nobody, a guest and a real account.
bool isGuest(const std::optional<AuthUser> &user)
{
    return user && user->isAnonymous();
}

Task<> nothing()
{
    co_return;
}

} // namespace

// The initializer of m_signIn reads m, so m has to be declared before it in the class.
AccountFlows::AccountFlows(BandScreenServices &services, BandScreenHost &host, std::function<void()> changed)
    : m(services), m_host(host), m_changed(std::move(changed)),
      m_signIn(SignInFlowsServices{.auth = m.auth,
                                   .bandManager = m.bandManager,
                                   .guard = m.cloudLaunchGuard,
                                   .syncStatus = m.syncStatus,
                                   .consent = m.marketingConsent,
                                   .clock = m.clock,
                                   .recomputeNudge = [&host] { host.forceRecomputeNudgeEligibility(); },
                                   .resendDelay = m.emailCodeResendDelay,
                                   .syncHoldCeiling = m.syncHoldCeiling})
{
    m_signIn.state().subscribe(host.page(), [this](const SignInFlows::State &) { m_changed(); });
}

AccountFlows::~AccountFlows()
{
    // Ended before the members are destroyed, so that callbacks holding a token, such as the
    // deferred one in refreshMergeState, find it dead and leave this object alone.
    m_life.end();
}

// ---- sign-in ----

OwnedTask<bool> AccountFlows::runSignIn(std::function<Task<bool>()> start, bool offerMerge)
{
    Task<bool> running = start();
    const bool signedIn = co_await running;
    // While an e-mail code is still pending the focus stays where it is, because the user has yet
    // to enter the code.
    if (!m_signIn.state().value().pendingEmailCode)
        m_host.restoreListFocus();
    if (signedIn && offerMerge) {
        OwnedTask<> offering = offerMergeAfterExplicitAction();
        co_await offering;
    }
    co_return signedIn;
}

void AccountFlows::startSignIn(std::function<Task<bool>()> start, bool offerMerge)
{
    runGuarded(runSignIn(std::move(start), offerMerge), lifeToken(), m.messages, QStringLiteral("Sign-in failed"));
}

void AccountFlows::signInWithGoogle()
{
    startSignIn([this] { return m_signIn.signInWithGoogle(); }, true);
}

void AccountFlows::signInWithApple()
{
    startSignIn([this] { return m_signIn.signInWithApple(); }, true);
}

// The merge offer is always asked for here, so the e-mail paths need not carry an offerMerge flag
// up to this point.
void AccountFlows::verifyEmailCode(const QString &code)
{
    startSignIn([this, code] { return m_signIn.verifyEmailCode(code); }, true);
}

// Answers whether a real account is signed in, asking the user to pick a provider if not. Closing
// the picker answers false. The merge offer is switched off for both providers run here, so no
// merge sheet comes between the sign-in and what the caller wants to do next.
OwnedTask<bool> AccountFlows::ensureSignedIn(QPointer<QWidget> context)
{
    AuthService &auth = m.auth;
    if (signedInForReal(auth.currentUser()))
        co_return true;
    Task<std::optional<SignInProvider>> picking = pickSignInProvider((context ? context.data() : m_host.page())->window());
    const std::optional<SignInProvider> provider = co_await picking;
    if (!provider)
        co_return false;
    // Read after the picker closes, since the account may have changed while it was open. A guest
    // who picks Google gets linkGoogle, anyone else signInWithGoogle.
    const bool guest = isGuest(auth.currentUser());
    switch (*provider) {
    // The e-mail sign-in is finished later, by verifyEmailCode, so the answer now is false and the
    // caller's action does not go ahead.
    case SignInProvider::email: openEmailCodeDialog(context, guest); co_return false;
    case SignInProvider::apple: {
        OwnedTask<bool> running = runSignIn([this, guest] { return guest ? m_signIn.linkApple() : m_signIn.signInWithApple(); }, false);
        co_await running;
        break;
    }
    case SignInProvider::google: {
        OwnedTask<bool> running = runSignIn([this, guest] { return guest ? m_signIn.linkGoogle() : m_signIn.signInWithGoogle(); }, false);
        co_await running;
        break;
    }
    }
    // The account itself is asked rather than the result of the run, so the answer is what holds
    // at this moment.
    co_return signedInForReal(auth.currentUser());
}

void AccountFlows::openUpgradeChooser(QWidget *context, bool offerMerge)
{
    runGuarded(upgrade(context, offerMerge), lifeToken(), m.messages, QStringLiteral("Upgrade failed"));
}

OwnedTask<> AccountFlows::upgrade(QPointer<QWidget> context, bool offerMerge)
{
    Task<std::optional<SignInProvider>> picking = pickSignInProvider((context ? context.data() : m_host.page())->window());
    const std::optional<SignInProvider> provider = co_await picking;
    // Unlike ensureSignedIn, this gives up when the widget it was opened from has been destroyed
    // meanwhile; the QPointer is null by then.
    if (!context || !provider)
        co_return;
    switch (*provider) {
    case SignInProvider::email: openEmailCodeDialog(context, true); break;
    case SignInProvider::apple: startSignIn([this] { return m_signIn.linkApple(); }, offerMerge); break;
    case SignInProvider::google: startSignIn([this] { return m_signIn.linkGoogle(); }, offerMerge); break;
    }
}

// ---- the e-mail code ----

void AccountFlows::openEmailCodeDialog(QWidget *, bool upgrade)
{
    runGuarded(emailCodeDialog(upgrade), lifeToken(), m.messages, QStringLiteral("Sign-in failed"));
}

OwnedTask<> AccountFlows::emailCodeDialog(bool upgrade)
{
    const LifeToken alive = m_life.token();
    // A send once the screen went has nowhere to keep its code.
    EmailCodeDialogModel::Send send = [this, alive, upgrade](QString address) {
        return alive ? m_signIn.sendEmailCode(std::move(address), upgrade) : nothing();
    };
    Task<std::optional<QString>> asking = showEmailCodeDialog(m.layers, m.clock, std::move(send));
    co_await asking;
    // The dialog's own result is not used. The sign-in state tells whether a code is awaited, and
    // only without one does the focus go back to the list.
    if (!m_signIn.state().value().pendingEmailCode)
        m_host.restoreListFocus();
}

// ---- account ----

void AccountFlows::signOut()
{
    // The action captures the service and not this, so it does not need these flows to be alive.
    AuthService &auth = m.auth;
    fireAndForget(m_host.runner().run([&auth] { return auth.signOut(); }, QStringLiteral("Sign-out failed")),
                  QStringLiteral("Rodo Dad sign-out"));
}

void AccountFlows::deleteAccount()
{
    // Nothing is deleted here: the account deletion page on webHost is opened outside the app.
    // Without links the call does nothing.
    if (m.links != nullptr)
        m.links->launchExternalUrl(m_host.page(), QUrl(QStringLiteral("https://") + m.webHost + QStringLiteral("/delete-account/")));
}

void AccountFlows::openEmailPreferences(QWidget *)
{
    runGuarded(emailPreferences(), lifeToken(), m.messages, QStringLiteral("Email preferences failed"));
}

OwnedTask<> AccountFlows::emailPreferences()
{
    const std::optional<AuthUser> user = m.auth.currentUser();
    // The queue is dereferenced below, so without one, as without a user, no dialog opens and the
    // focus is left alone.
    if (!user || m.consentWrites == nullptr)
        co_return;
    Task<> showing = showEmailPreferencesDialog(m.layers, m.clock, m.marketingConsent, user->uid(), *m.consentWrites);
    co_await showing;
    m_host.restoreListFocus();
}

// ---- the merge offer and the merge state ----

OwnedTask<> AccountFlows::offerMergeAfterExplicitAction()
{
    OwnedTask<> offering = offerMerge(true, std::nullopt);
    co_await offering;
}

void AccountFlows::mergeBand(QWidget *, const Band &band)
{
    // The band arrives by reference but mergeThenRestoreFocus takes it by value, so the coroutine
    // keeps its own copy after this call returns.
    runGuarded(mergeThenRestoreFocus(band), lifeToken(), m.messages, QStringLiteral("Merge failed"));
}

OwnedTask<> AccountFlows::mergeThenRestoreFocus(Band band)
{
    OwnedTask<> offering = offerMerge(false, std::move(band));
    co_await offering;
    m_host.restoreListFocus();
}

// Finds a local band to move, asks for the target and merges. With no band given,
// resolveLocalBandMergeOffer is left to find one. onceOnly is for the automatic offer, which stays
// silent if this account has already answered for the band; a merge the user asked for skips that
// check.
OwnedTask<> AccountFlows::offerMerge(bool onceOnly, std::optional<Band> band)
{
    const std::optional<AuthUser> user = m.auth.currentUser();
    if (!user)
        co_return;
    const QString uid = user->uid();
    Repositories &repositories = m.repositories;
    Task<std::optional<LocalBandMergeOffer>> resolving =
        resolveLocalBandMergeOffer(repositories, std::move(band), uid, m.bandManager.shippedSamples());
    const std::optional<LocalBandMergeOffer> offer = co_await resolving;
    if (!offer)
        co_return;
    if (onceOnly) {
        Task<bool> asking = mergePromptAnswered(offer->band.id(), repositories, uid);
        const bool answered = co_await asking;
        if (answered)
            co_return;
    }
    const QString activeId = m.activeBand.value().value_or(QString());
    Task<std::optional<Band>> sheet = showLocalBandMergeSheet(m.layers, m.clock, activeId, *offer);
    const std::optional<Band> target = co_await sheet;
    if (!target) {
        // Declined: the automatic offer stays away for this band and account.
        Task<> marking = markMergePromptAnswered(offer->band.id(), repositories, uid);
        co_await marking;
        co_return;
    }
    // Merging into the active band leaves the reference audio playing; any other target stops it
    // before the merge starts.
    if (target->id() != activeId)
        m_host.stopReferenceAudio();
    BandManager &manager = m.bandManager;
    MessageBarHost &messages = m.messages;
    const QString moved = QStringLiteral("Moved ") + offer->itemSummary() + QStringLiteral(" into ") + target->name();
    Task<bool> merging = m_host.runner().run(
        [&manager, source = offer->band, into = *target] { return completionOf(manager.mergeLocalBandInto(source, into)); },
        QStringLiteral("Merge failed"));
    const bool merged = co_await merging;
    // The current message is hidden first, so the confirmation takes its place.
    if (merged) {
        messages.hideCurrent();
        messages.showMessage(moved);
    }
    // Runs after a failed merge too. It is forced because the key may come out the same although
    // the bands' contents have changed.
    refreshMergeState(true);
}

void AccountFlows::mergeInputsChanged()
{
    refreshMergeState(false);
}

void AccountFlows::refreshMergeState(bool force)
{
    const std::optional<AuthUser> user = m.auth.currentUser();
    const QString key =
        bandFlowRules::mergeStateKey(user ? std::optional(user->uid()) : std::nullopt, m_host.bands(), m.unsyncedBands.value());
    if (!force && key == m_mergeKey)
        return;
    // Stored before the work is put off to the next frame. If the key goes from K1 to K2 in the
    // meantime, the run for K1 finds K2 here at its end and drops its result.
    m_mergeKey = key;
    const LifeToken alive = m_life.token();
    runAfterFrame(m_host.page(), [this, alive, key] {
        if (alive)
            runGuarded(computeMergeState(key), lifeToken(), m.messages, QStringLiteral("Merge check failed"));
    });
}

OwnedTask<> AccountFlows::computeMergeState(QString key)
{
    const std::optional<AuthUser> user = m.auth.currentUser();
    // A copy, because the host's list may be replaced while the loop below waits for the
    // repositories.
    const std::vector<Band> bands = m_host.bands();
    Repositories &repositories = m.repositories;
    const ShippedSamples &samples = m.bandManager.shippedSamples();
    BandMergeState next;
    const bool anyCloud = std::any_of(bands.begin(), bands.end(), [](const Band &band) { return isServerBacked(band); });
    if (user && anyCloud) {
        Task<std::vector<Band>> writable = writableCloudBands(bands, repositories, user->uid());
        next.hasWritableCloudBands = !(co_await writable).empty();
        for (const Band &band : bands) {
            // Cloud bands are sources for no merge, and pristine local bands are left out as well.
            // With cloud band A, untouched local band B and edited local band C, only C is
            // inserted.
            if (isServerBacked(band))
                continue;
            Task<bool> checking = bandIsPristine(band.id(), repositories, samples);
            if (!co_await checking)
                next.mergeableLocalBandIds.insert(band.id());
        }
    }
    // A newer band list, or a sign-in meanwhile, works out its own state.
    if (m_mergeKey != key || next == m_merge)
        co_return;
    // Reached only when the state differs from the last one, so an equal result does not call
    // m_changed.
    m_merge = std::move(next);
    m_changed();
}
