#pragma once

#include "common/async/life_guard.h"
#include "common/async/owned_task.h"
#include "common/async/task.h"
#include "screen_models/band/flows/band_flow_texts.h"
#include "screens/band/flows/account_flows.h"
#include "screens/band/flows/backup_flows.h"
#include "screens/band/flows/run_flow.h"
#include "screens/band/seams/band_flows.h"

#include <QPointer>
#include <memory>

class AccountStrip;
struct BandPrompt;

// The Rodo Dad's flows over the run's band, account and backup services: the band flows with
// their prompts and confirmations here, the sign-in, account and merge flows in AccountFlows, the
// backup actions and status in BackupFlows, and the account strip that shows them. A flow that
// opens a dialog hands the focus back to the list when it ends; an action's failure is the
// runner's message bar, and an error outside the runner is logged and shown as the flow's failure.
class SessionBandFlows final : public BandFlows {
public:
    SessionBandFlows(BandScreenServices &services, BandScreenHost &host);
    ~SessionBandFlows() override;

    LifeToken lifeToken() const { return m_life.token(); }

    void opened() override;
    void bandsChanged() override;
    void userChanged(const std::optional<AuthUser> &user) override;

    void newBand(QWidget *context) override;
    void joinBand(QWidget *context, const QString &initialCode) override;
    void joinFromLink(QWidget *context, const QString &code) override;
    void renameBand(QWidget *context, const Band &band) override;
    void deleteOrLeaveBand(QWidget *context, const Band &band) override;
    void rotateCode(QWidget *context, const Band &band) override;
    void copyCode(const Band &band) override;
    void shareInvite(QWidget *context, const Band &band) override;
    void inviteYourBand(QWidget *context, const Band &band, bool forOtherDevices) override;
    void switchTo(QWidget *context, const Band &band) override;
    void reSync(const Band &band) override;
    void toggleContributor(const Band &band, const BandMemberInfo &member) override;
    void removeMember(QWidget *context, const Band &band, const BandMemberInfo &member) override;

    void signInWithGoogle() override { m_account.signInWithGoogle(); }
    void signInWithApple() override { m_account.signInWithApple(); }
    void openEmailCodeDialog(QWidget *context, bool upgrade) override { m_account.openEmailCodeDialog(context, upgrade); }
    void openUpgradeChooser(QWidget *context, bool offerMerge) override { m_account.openUpgradeChooser(context, offerMerge); }
    void openEmailPreferences(QWidget *context) override { m_account.openEmailPreferences(context); }
    void signOut() override { m_account.signOut(); }
    void cancelSignIn() override { m_account.signIn().cancelSignIn(); }
    void mergeBand(QWidget *context, const Band &band) override { m_account.mergeBand(context, band); }

    void backupLibrary(QWidget *context) override { m_backup.backupLibrary(context); }
    void restoreLibrary(QWidget *context) override { m_backup.restoreLibrary(context); }
    void openCloudBackup(QWidget *context) override { m_backup.openCloudBackup(context); }

    bool signingIn() const override;
    bool signInNews() const override;
    bool cancelsSignIn() const override;
    bool holdsSyncErrors() const override;
    BandMergeState mergeState() const override { return m_account.mergeState(); }

    // Made only where links open in the browser (the strip's site pages need them).
    QWidget *accountStrip(QWidget *parent) override;

private:
    void run(OwnedTask<> flow, QString prefix);
    // A band or account action through the screen's runner; true when it finished.
    Task<bool> act(std::function<Task<>()> action, QString prefix, QString sessionLostMessage = QString());
    // The flows' state changed: the strip and the screen show it.
    void changed();
    void showOnStrip();
    QString ownDisplayName() const;
    // The prompt that names a band and the user's own name in it.
    BandPrompt createPrompt(const QString &bandName, QString title, QString confirmLabel, QString footer) const;
    // The destructive confirmation and its "Are you sure?"; true only when both were confirmed.
    Task<bool> confirmTwice(const bandFlowTexts::BandConfirmation &confirmation);
    // Waits for the answer; confirmed, runs the action through the runner; then the list has the
    // focus again.
    void confirmThenAct(Task<bool> asking, std::function<Task<>()> action, QString prefix, QString sessionLostMessage = QString());
    OwnedTask<> confirmedAction(Task<bool> asking, std::function<Task<>()> action, QString prefix, QString sessionLostMessage);

    OwnedTask<> newBandFlow();
    OwnedTask<> joinFlow(QString initialCode);
    OwnedTask<> joinFromLinkFlow(QPointer<QWidget> context, QString code);
    OwnedTask<> renameFlow(Band band);
    OwnedTask<> inviteFlow(QPointer<QWidget> context, Band band, bool forOtherDevices);
    OwnedTask<> switchFlow(Band band);
    OwnedTask<> toggleContributorFlow(Band band, BandMemberInfo member);

    BandScreenServices &m;
    BandScreenHost &m_host;
    LifeGuard m_life;
    AccountFlows m_account;
    BackupFlows m_backup;
    QPointer<AccountStrip> m_strip;
};
