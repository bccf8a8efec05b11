/*
 * Runs the band actions of the screen, from creating and joining to switching, inviting and
 * changing members. Actions that have to wait start a coroutine through run(), which reports an
 * error that escapes it; inside, most service calls go through act(), the host's action runner,
 * whose result tells the flow whether to go on. The account and backup parts and the runner's busy
 * flag all report to changed(), which gives the account strip fresh inputs and then refreshes the
 * host. Flows that open a dialog mostly end by giving the focus back to the list.
 */
#include "screens/band/flows/session_band_flows.h"

#include "band/band_manager.h"
#include "band_rules/band_member_info.h"
#include "band_rules/join_links.h"
#include "band_rules/remote_member_store.h"
#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "data/repository/band_sync_eligibility.h"
#include "screen_models/band/band_action_runner.h"
#include "screen_models/band/flows/band_flow_rules.h"
#include "screen_models/band/flows/band_flow_texts.h"
#include "screens/band/flows/account_strip.h"
#include "screens/band/flows/band_prompt_dialog.h"
#include "screens/band/seams/band_screen_host.h"
#include "screens/band/seams/band_screen_services.h"
#include "settings/band_state.h"
#include "shell/dialogs/confirm_dialogs.h"
#include "shell/dialogs/text_prompt_dialog.h"
#include "shell/keyboard/message_bar_host.h"
#include "shell/menu/unsaved_changes_guard.h"
#include "shell/tour/model/first_run_coach_tour.h"
#include "signin/cloud_launch_guard.h"
#include "sync/account/auth_service.h"
#include "sync/sync_now_controller.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

namespace {

// createPrompt() compares names with this exactly, so "my band" would still be offered as a name.
const QString kMyBand = QStringLiteral("My Band");
const QString kInviteCopied = QStringLiteral("Invite copied - paste it into your band's chat");

// The join prompt's submission: none once joined, else the text to show under the code.
Task<std::optional<QString>> attemptJoin(BandManager &manager, QString code, QString name)
{
    // Whatever the join throws becomes a text for the prompt, so it does not leave the prompt's
    // submission as an exception.
    try {
        Task<Band> joining = manager.joinBand(std::move(code), std::move(name));
        co_await joining;
    } catch (...) {
        co_return bandFlowTexts::joinFailureText(std::current_exception());
    }
    co_return std::nullopt;
}

} // namespace

// Both parts report to the same callback, so a change in either redraws the strip from the state
// of both.
SessionBandFlows::SessionBandFlows(BandScreenServices &services, BandScreenHost &host)
    : m(services), m_host(host), m_account(services, host, [this] { changed(); }), m_backup(services, host, [this] { changed(); })
{
}

SessionBandFlows::~SessionBandFlows()
{
    // Ended before any member is destroyed, because flows started by run() use the members and end
    // with this life.
    m_life.end();
}

// Ties the flow to this object's life. The prefix begins the failure text for errors the flow lets
// out, while failures of a service call inside act() go to the runner with a prefix of their own.
void SessionBandFlows::run(OwnedTask<> flow, QString prefix)
{
    runGuarded(std::move(flow), lifeToken(), m.messages, std::move(prefix));
}

// Callers take true as done: only then do they reveal the invite, confirm the cloud band or
// announce a changed role.
Task<bool> SessionBandFlows::act(std::function<Task<>()> action, QString prefix, QString sessionLostMessage)
{
    return m_host.runner().run(std::move(action), std::move(prefix), std::move(sessionLostMessage));
}

// ---- the screen's state ----

void SessionBandFlows::opened()
{
    // The strip shows whether the runner is busy, so it is redrawn on each change. The value
    // itself is ignored, since showOnStrip() asks the runner again.
    m_host.runner().busyChanges().subscribe(m_host.page(), [this](const bool &) { changed(); });
    m_backup.opened();
}

void SessionBandFlows::bandsChanged()
{
    // The strip is not redrawn from here, as its inputs hold nothing about the list of bands.
    m_account.mergeInputsChanged();
}

void SessionBandFlows::userChanged(const std::optional<AuthUser> &user)
{
    // The backup status and the merge inputs take the new account before changed() draws the
    // strip, so the new user is not shown with the previous one's backup status. The strip reads
    // the user from m.auth, not from this argument, so m.auth has to hold the new one by now.
    m_backup.userChanged(user);
    m_account.mergeInputsChanged();
    changed();
}

bool SessionBandFlows::signingIn() const
{
    return m_account.signIn().current().signingIn;
}

bool SessionBandFlows::signInNews() const
{
    return m_account.signIn().current().needsTheStrip();
}

bool SessionBandFlows::cancelsSignIn() const
{
    return m_account.signIn().cancelsSignIn();
}

bool SessionBandFlows::holdsSyncErrors() const
{
    return m_account.signIn().holdsSyncErrors();
}

void SessionBandFlows::changed()
{
    showOnStrip();
    m_host.refresh();
}

void SessionBandFlows::showOnStrip()
{
    // Until accountStrip() has made a strip there is nothing to fill, so changed() may be called
    // earlier.
    if (m_strip) {
        AccountStripInputs inputs;
        inputs.user = m.auth.currentUser();
        const BackupStatusTracker::State &backup = m_backup.status().state().value();
        // Cloud backup needs both the service and a full account: an anonymous user gets false
        // here even when the service exists.
        inputs.backup.available = m.cloudBackup != nullptr && inputs.user && !inputs.user->isAnonymous();
        inputs.backup.loaded = backup.loaded;
        inputs.backup.status = backup.status;
        inputs.backup.timedOut = backup.timedOut;
        inputs.backup.paused = m.cloudLaunchGuard.state() == CloudGuardState::paused;
        inputs.busy = m_host.runner().busy();
        inputs.signIn = m_account.signIn().state().value();
        m_strip->setInputs(std::move(inputs));
    }
}

QWidget *SessionBandFlows::accountStrip(QWidget *parent)
{
    // Without links there is no strip at all, so the caller has to expect null.
    if (m.links == nullptr)
        return nullptr;
    SignInFlows &signIn = m_account.signIn();
    AccountStripActions actions;
    // These functions read m_strip when they run, not when they are made. That matters because the
    // strip is only created below, from these very actions.
    actions.openCloudBackup = [this] { m_backup.openCloudBackup(m_strip); };
    actions.signInWithGoogle = [this] { m_account.signInWithGoogle(); };
    actions.signInWithEmail = [this] { m_account.openEmailCodeDialog(m_strip, false); };
    actions.cancelSignIn = [&signIn] { signIn.cancelSignIn(); };
    actions.consentChanged = [&signIn](bool optIn) { signIn.setMarketingOptIn(optIn); };
    actions.upgrade = [this] { m_account.openUpgradeChooser(m_strip, true); };
    actions.emailPreferences = [this] { m_account.openEmailPreferences(m_strip); };
    actions.signOut = [this] { m_account.signOut(); };
    actions.deleteAccount = [this] { m_account.deleteAccount(); };
    actions.verifyEmailCode = [this](const QString &code) { m_account.verifyEmailCode(code); };
    actions.cancelEmailCode = [&signIn] { signIn.cancelEmailCode(); };
    actions.resendEmailCode = [&signIn] { signIn.resendEmailCode(); };
    m_strip = new AccountStrip(std::move(actions), *m.links, m.clock, m.webHost, parent);
    m_strip->setObjectName(QStringLiteral("accountStrip"));
    // The screen is still being built: only the strip shows the state yet.
    showOnStrip();
    return m_strip;
}

// ---- prompts ----

QString SessionBandFlows::ownDisplayName() const
{
    // bandFlowRules chooses between the memberships, the account and the last typed name;
    // newBandFlow() is what stores that last one.
    return bandFlowRules::ownDisplayName(m_host.memberships(), m.auth.currentUser(), m_host.lastDisplayName());
}

BandPrompt SessionBandFlows::createPrompt(const QString &bandName, QString title, QString confirmLabel, QString footer) const
{
    // Shared by newBandFlow(), which passes an empty band name, and inviteFlow(), which passes the
    // band's own. A band still called "My Band" gives an empty field, so the user has to think of
    // a name.
    BandPrompt prompt;
    prompt.title = std::move(title);
    prompt.firstLabel = QStringLiteral("Band name");
    // The placeholder name a first band gets is no name to offer.
    prompt.initialFirst = bandName == kMyBand ? QString() : bandName;
    prompt.validator = bandFlowTexts::bandNameProblem;
    prompt.nameLabel = QStringLiteral("Your name in the band");
    prompt.initialName = ownDisplayName();
    prompt.confirmLabel = std::move(confirmLabel);
    prompt.footer = std::move(footer);
    return prompt;
}

Task<bool> SessionBandFlows::confirmTwice(const bandFlowTexts::BandConfirmation &confirmation)
{
    DestructiveConfirmRequest request;
    request.title = confirmation.title;
    // The lines are made from the band's name and drawn as plain text, so a name such as
    // "<b>Trio</b>" shows its tags instead of turning bold.
    for (const QString &line : confirmation.lines) {
        auto *label = new QLabel(line);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        request.items.push_back(label);
    }
    request.confirmLabel = confirmation.confirmLabel;
    request.secondConfirmBody = confirmation.secondBody;
    return showDestructiveConfirmDialog(m.layers, m_host.page(), std::move(request));
}

// ---- new band and join ----

void SessionBandFlows::newBand(QWidget *)
{
    // The tour is optional. It moves on as soon as the prompt is asked for, whether or not a band
    // comes of it.
    if (m.tour != nullptr)
        m.tour->notifyAdvance(CoachMarkStopId::bandHubStartJoin);
    run(newBandFlow(), QStringLiteral("Create band failed"));
}

OwnedTask<> SessionBandFlows::newBandFlow()
{
    Task<std::optional<BandPromptResult>> asking =
        showBandPromptDialog(m.layers, m.clock, createPrompt(QString(), QStringLiteral("New band"), QStringLiteral("Create"), QString()));
    const std::optional<BandPromptResult> result = co_await asking;
    if (result) {
        BandManager &manager = m.bandManager;
        // The action holds the manager and a copy of the name but not this object, so it needs
        // none of its members once it runs. completionOf() drops the created band, as act() takes
        // a task without a value.
        Task<bool> creating = act([&manager, name = result->first] { return completionOf(manager.createLocalBand(name)); },
                                  QStringLiteral("Create band failed"));
        co_await creating;
        // A local band is created from its name alone. The user's own name is only remembered as a
        // suggestion for later prompts, and an empty one does not overwrite the last.
        if (!result->name.isEmpty())
            m_host.setLastDisplayName(result->name);
    }
    m_host.restoreListFocus();
}

void SessionBandFlows::joinBand(QWidget *, const QString &initialCode)
{
    if (m.tour != nullptr)
        m.tour->notifyAdvance(CoachMarkStopId::bandHubStartJoin);
    run(joinFlow(initialCode), QStringLiteral("Join failed"));
}

// The join itself runs inside the prompt through asyncSubmit and not through act(): a failure
// appears under the code and the user can correct it there. The prompt therefore gives a result
// only once the band has been joined.
OwnedTask<> SessionBandFlows::joinFlow(QString initialCode)
{
    BandManager &manager = m.bandManager;
    BandPrompt prompt;
    prompt.title = QStringLiteral("Join a band");
    prompt.confirmLabel = QStringLiteral("Join");
    prompt.firstLabel = QStringLiteral("Band code");
    prompt.initialFirst = initialCode;
    prompt.firstHint = QStringLiteral("e.g. R2WT9B or a join link");
    // The dialog puts a pasted link into capitals too, so extractJoinCode() has to cope with an
    // upper-case link.
    prompt.firstUpperCase = true;
    prompt.firstTransform = [webHost = m.webHost](const QString &typed) { return extractJoinCode(typed, webHost); };
    prompt.validator = bandFlowTexts::joinCodeProblem;
    prompt.nameLabel = QStringLiteral("Your name");
    prompt.initialName = ownDisplayName();
    prompt.asyncSubmit = [&manager](QString code, QString name) { return attemptJoin(manager, std::move(code), std::move(name)); };
    Task<std::optional<BandPromptResult>> asking = showBandPromptDialog(m.layers, m.clock, std::move(prompt));
    const std::optional<BandPromptResult> joined = co_await asking;
    // The focus goes back before the merge offer, which may open a sheet of its own and is made
    // only after a successful join.
    m_host.restoreListFocus();
    if (joined) {
        OwnedTask<> offering = m_account.offerMergeAfterExplicitAction();
        co_await offering;
    }
}

void SessionBandFlows::joinFromLink(QWidget *context, const QString &code)
{
    run(joinFromLinkFlow(context, code), QStringLiteral("Join failed"));
}

// Signing in comes before the prompt here, unlike in joinBand(). If it does not succeed, nothing
// opens and the tour stays where it is. The code only fills the field in advance, so the user
// still confirms the join.
OwnedTask<> SessionBandFlows::joinFromLinkFlow(QPointer<QWidget> context, QString code)
{
    // The context is held weakly, since its widget can go away while the flow waits.
    OwnedTask<bool> signingIn = m_account.ensureSignedIn(context);
    const bool signedIn = co_await signingIn;
    if (!signedIn)
        co_return;
    if (m.tour != nullptr)
        m.tour->notifyAdvance(CoachMarkStopId::bandHubStartJoin);
    OwnedTask<> joining = joinFlow(code);
    co_await joining;
}

// ---- rename, delete and leave ----

void SessionBandFlows::renameBand(QWidget *, const Band &band)
{
    run(renameFlow(band), QStringLiteral("Rename failed"));
}

// Takes its own copy of the band, because the caller's reference need not last while the dialog is
// open.
OwnedTask<> SessionBandFlows::renameFlow(Band band)
{
    TextPromptRequest request;
    request.title = QStringLiteral("Rename band");
    request.label = QStringLiteral("Band name");
    request.initial = band.name();
    request.confirmLabel = QStringLiteral("Rename");
    request.selectAll = true;
    request.validator = bandFlowTexts::bandNameProblem;
    Task<std::optional<QString>> asking = showTextPromptDialog(m.layers, std::move(request));
    const std::optional<QString> typed = co_await asking;
    // Cancelling and typing only spaces both give an empty name and change nothing. For a band
    // called "Trio", typing " Trio " is trimmed to the same name, so no rename is sent.
    const QString name = typed ? typed->trimmed() : QString();
    if (!name.isEmpty() && name != band.name()) {
        BandManager &manager = m.bandManager;
        Task<bool> renaming = act([&manager, band, name] { return manager.renameBand(band, name); }, QStringLiteral("Rename failed"));
        co_await renaming;
    }
    m_host.restoreListFocus();
}

void SessionBandFlows::deleteOrLeaveBand(QWidget *, const Band &band)
{
    BandManager &manager = m.bandManager;
    // The rule picks one of three cases from the band and this device's role. Each asks twice with
    // its own text, and the first two check beforehand whether the action could work at all.
    switch (bandFlowRules::bandRemoval(band, m_host.isMemberDevice())) {
    case bandFlowRules::BandRemoval::leave: {
        const std::shared_ptr<RemoteMemberStore> store = m_host.memberStore();
        // Leaving needs the band's roster; without it nothing could change, so nothing is asked.
        if (!store) {
            m.messages.hideCurrent();
            m.messages.showMessage(bandFlowTexts::kLeaveUnreachable);
            return;
        }
        // The action captures the shared pointer, not just the store, because leaveBand() gets a
        // reference that must stay valid through both questions and the call itself.
        confirmThenAct(
            confirmTwice(bandFlowTexts::leaveBandConfirmation(band.name())),
            [&manager, band, store] { return manager.leaveBand(band, *store); }, QStringLiteral("Leave failed"));
        return;
    }
    case bandFlowRules::BandRemoval::deleteForEveryone:
        // Without a session the service would refuse after both questions: say so before them.
        if (!m.auth.currentUser()) {
            m.messages.hideCurrent();
            m.messages.showMessage(bandFlowTexts::kSessionNotVerified);
            return;
        }
        // The check above covers only the moment before the questions. The extra text goes along
        // for a session lost by the time the deletion runs.
        confirmThenAct(
            confirmTwice(bandFlowTexts::deleteServerBandConfirmation(band.name())), [&manager, band] { return manager.deleteBand(band); },
            QStringLiteral("Delete failed"), bandFlowTexts::kDeleteSessionLost);
        return;
    // A local band is deleted by the same manager call, but needs no session, so there is neither
    // a check nor a text for a lost one.
    case bandFlowRules::BandRemoval::deleteLocal:
        confirmThenAct(
            confirmTwice(bandFlowTexts::deleteLocalBandConfirmation(band.name())), [&manager, band] { return manager.deleteBand(band); },
            QStringLiteral("Delete failed"));
        return;
    }
}

void SessionBandFlows::confirmThenAct(Task<bool> asking, std::function<Task<>()> action, QString prefix, QString sessionLostMessage)
{
    // The prefix is copied into the flow and passed to run() as well: act() uses it when the
    // action fails, run() when something else, such as the question, throws. Moving it into the
    // first call could leave the second with an empty one.
    run(confirmedAction(std::move(asking), std::move(action), prefix, std::move(sessionLostMessage)), prefix);
}

OwnedTask<> SessionBandFlows::confirmedAction(Task<bool> asking, std::function<Task<>()> action, QString prefix, QString sessionLostMessage)
{
    const bool confirmed = co_await asking;
    if (confirmed) {
        Task<bool> acting = act(std::move(action), std::move(prefix), std::move(sessionLostMessage));
        co_await acting;
    }
    // Reached after a no as well as after the action, so the list gets the focus back either way.
    m_host.restoreListFocus();
}

// ---- the band code and the invite ----

void SessionBandFlows::rotateCode(QWidget *, const Band &band)
{
    // Rotating needs a band on the server, a device that is not a member's and a membership that
    // still stands. Otherwise the call does nothing, without a message.
    if (!isServerBacked(band) || m_host.isMemberDevice() || m_host.membershipLost(band))
        return;
    ConfirmDialogRequest request;
    request.title = QStringLiteral("Rotate band code?");
    request.message = QStringLiteral("The current code stops working immediately. Members who already joined keep their access.");
    request.confirmLabel = QStringLiteral("Rotate");
    BandManager &manager = m.bandManager;
    confirmThenAct(
        showKeyboardConfirmDialog(m.layers, std::move(request)), [&manager, band] { return completionOf(manager.rotateCode(band)); },
        QStringLiteral("Rotate failed"));
}

void SessionBandFlows::copyCode(const Band &band)
{
    // Unlike rotateCode(), this does not turn member devices away: they may pass the code on but
    // not replace it.
    if (!isServerBacked(band) || m_host.membershipLost(band))
        return;
    QGuiApplication::clipboard()->setText(band.bandCode());
    // Hiding the current message first makes the new one take its place at once.
    m.messages.hideCurrent();
    m.messages.showMessage(QStringLiteral("Band code ") + band.bandCode() + QStringLiteral(" copied"));
}

void SessionBandFlows::shareInvite(QWidget *, const Band &band)
{
    if (!isServerBacked(band) || m_host.membershipLost(band))
        return;
    QGuiApplication::clipboard()->setText(bandInviteMessage(band.bandCode(), band.name(), m.webHost));
    m.messages.hideCurrent();
    m.messages.showMessage(kInviteCopied);
}

void SessionBandFlows::inviteYourBand(QWidget *context, const Band &band, bool forOtherDevices)
{
    // Only for bands that are not on the server yet, since this flow puts them there. Those
    // already there use shareInvite() or copyCode().
    if (isServerBacked(band))
        return;
    run(inviteFlow(context, band, forOtherDevices), QStringLiteral("Invite failed"));
}

// The prompt comes first and signing in second, so cancelling the prompt asks for no account. If
// the sign-in then fails, the answers are dropped and the band stays local.
OwnedTask<> SessionBandFlows::inviteFlow(QPointer<QWidget> context, Band band, bool forOtherDevices)
{
    BandPrompt prompt =
        createPrompt(band.name(), forOtherDevices ? QStringLiteral("Use it on your other devices") : QStringLiteral("Invite your band"),
                     QStringLiteral("Continue"), bandFlowTexts::inviteFooter(band.name(), forOtherDevices));
    Task<std::optional<BandPromptResult>> asking = showBandPromptDialog(m.layers, m.clock, std::move(prompt));
    const std::optional<BandPromptResult> result = co_await asking;
    if (result) {
        OwnedTask<bool> signingIn = m_account.ensureSignedIn(context);
        const bool signedIn = co_await signingIn;
        if (signedIn) {
            BandManager &manager = m.bandManager;
            // Band and names are copied into the action. The band name is the one from the prompt,
            // which may differ from the band's present name.
            Task<bool> creating = act([&manager, band, name = result->name,
                                       bandName = result->first] { return completionOf(manager.createBand(band, name, bandName)); },
                                      QStringLiteral("Invite failed"));
            const bool inCloud = co_await creating;
            // The last step depends on why the band went to the cloud: for the user's own devices
            // a message is enough, while for other people the invite is brought into view. After a
            // failed creation neither happens.
            if (inCloud && forOtherDevices) {
                m.messages.hideCurrent();
                m.messages.showMessage(bandFlowTexts::inCloudForOtherDevices(result->first));
            } else if (inCloud) {
                m_host.revealInvite();
            }
        }
    }
    m_host.restoreListFocus();
}

// ---- switch and re-sync ----

void SessionBandFlows::switchTo(QWidget *, const Band &band)
{
    run(switchFlow(band), QStringLiteral("Switch failed"));
}

OwnedTask<> SessionBandFlows::switchFlow(Band band)
{
    // Unsaved changes are asked about before anything else. On a no the flow stops with the audio,
    // the active band and the screen untouched.
    Task<bool> asking = m.unsavedChanges.confirmLeave(m_host.page());
    const bool leave = co_await asking;
    if (!leave)
        co_return;
    // Choosing the band that is already active only closes the screen, and its reference audio
    // plays on.
    if (m.activeBand.value() != band.id()) {
        m_host.stopReferenceAudio();
        // Not awaited, so the screen closes without waiting for the switch. An error of the switch
        // does not pass through this flow, and run()'s "Switch failed" does not cover it.
        fireAndForget(m.bandManager.switchTo(band.id()), QStringLiteral("band switch"));
    }
    m_host.closeToHome();
}

void SessionBandFlows::reSync(const Band &band)
{
    const bool paused = m.cloudLaunchGuard.state() == CloudGuardState::paused;
    // The rule weighs whether the band is active, whether the cloud is paused and whether a sync
    // handler is present. In the first case nothing is done and nothing is said.
    switch (bandFlowRules::reSyncOf(band, m.activeBand.value() == band.id(), paused, m.syncNow.hasHandler())) {
    case bandFlowRules::ReSync::nothing: return;
    case bandFlowRules::ReSync::reconnect:
        // Started without waiting, so the message below announces the attempt and not its outcome.
        fireAndForget(m.cloudLaunchGuard.runAttendedPhase(), QStringLiteral("cloud reconnect"));
        m.messages.hideCurrent();
        m.messages.showMessage(QStringLiteral("Reconnecting to the cloud..."));
        return;
    case bandFlowRules::ReSync::syncNow:
        m.syncNow.syncNow();
        m.messages.hideCurrent();
        m.messages.showMessage(QStringLiteral("Re-syncing this band..."));
        return;
    }
}

// ---- members ----

void SessionBandFlows::toggleContributor(const Band &band, const BandMemberInfo &member)
{
    // The new role is the opposite of the present one: for a contributor this is false, and a
    // failure reads "Could not remove Contributor". The flow works it out again from its own copy
    // of the member, so both agree.
    const bool nowContributor = !member.isContributor();
    run(toggleContributorFlow(band, member),
        nowContributor ? QStringLiteral("Could not make Contributor") : QStringLiteral("Could not remove Contributor"));
}

OwnedTask<> SessionBandFlows::toggleContributorFlow(Band band, BandMemberInfo member)
{
    const std::shared_ptr<RemoteMemberStore> store = m_host.memberStore();
    // Without a member store the flow ends before the action, leaving the role as it was and
    // showing no message.
    if (!store)
        co_return;
    const bool nowContributor = !member.isContributor();
    const QString role = nowContributor ? QStringLiteral("contributor") : QStringLiteral("member");
    // The action shares ownership of the store and holds copies of the ids, so the store outlives
    // the wait even if the host lets go of it.
    Task<bool> changing =
        act([store, bandId = band.id(), role, uid = member.uid()] { return store->updateRole(bandId, role, uid); },
            nowContributor ? QStringLiteral("Could not make Contributor") : QStringLiteral("Could not remove Contributor"));
    const bool changed = co_await changing;
    // Announced only once the store has accepted the change; a failure is left to the runner's
    // text.
    if (changed)
        m.messages.showMessage(bandFlowTexts::roleChangedMessage(member.displayName(), nowContributor));
}

void SessionBandFlows::removeMember(QWidget *, const Band &band, const BandMemberInfo &member)
{
    const std::shared_ptr<RemoteMemberStore> store = m_host.memberStore();
    // Checked before the question, so the user is not asked to confirm a removal that could not be
    // carried out.
    if (!store)
        return;
    ConfirmDialogRequest request;
    request.title = QStringLiteral("Remove ") + member.displayName() + QStringLiteral("?");
    request.message =
        QStringLiteral("Their device stops receiving updates but keeps its local copy. They can rejoin with the current band code.");
    request.confirmLabel = QStringLiteral("Remove");
    // The action runs only after the answer, when the references to band and member may no longer
    // be valid, so it keeps copies of their ids and its own hold on the store.
    confirmThenAct(
        showKeyboardConfirmDialog(m.layers, std::move(request)),
        [store, bandId = band.id(), uid = member.uid()] { return store->removeMember(bandId, uid); }, QStringLiteral("Remove failed"));
}
