#pragma once

#include "common/async/life_guard.h"
#include "common/async/owned_task.h"
#include "common/async/task.h"
#include "records/band.h"
#include "screen_models/band/flows/sign_in_flows.h"
#include "screens/band/seams/band_flows.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class BandScreenHost;
struct BandScreenServices;

// The Rodo Dad's sign-in, account and merge flows: the sign-in runs with the provider chooser,
// the e-mail code, sign-out and the account pages, and the offer to move a local band's songs
// into a cloud band with the merge state the detail pane shows. `changed` runs after every change
// the screen or the account strip shows.
class AccountFlows {
public:
    AccountFlows(BandScreenServices &services, BandScreenHost &host, std::function<void()> changed);
    AccountFlows(const AccountFlows &) = delete;
    AccountFlows &operator=(const AccountFlows &) = delete;
    ~AccountFlows();

    LifeToken lifeToken() const { return m_life.token(); }

    SignInFlows &signIn() { return m_signIn; }
    const SignInFlows &signIn() const { return m_signIn; }
    const BandMergeState &mergeState() const { return m_merge; }

    void signInWithGoogle();
    void signInWithApple();
    void openEmailCodeDialog(QWidget *context, bool upgrade);
    void openUpgradeChooser(QWidget *context, bool offerMerge);
    void openEmailPreferences(QWidget *context);
    void signOut();
    // The product site's account-deletion page, in the browser.
    void deleteAccount();
    void verifyEmailCode(const QString &code);
    void mergeBand(QWidget *context, const Band &band);
    // A new band list or account: the merge state is worked out again when its key changed.
    void mergeInputsChanged();

    // True when, at its end, somebody is signed in who is no guest; asks for a provider first.
    // The e-mail choice answers false: the code is entered later, on the account strip.
    OwnedTask<bool> ensureSignedIn(QPointer<QWidget> context);
    // The offer after a sign-in or a join, once per local band and account.
    OwnedTask<> offerMergeAfterExplicitAction();

private:
    // A sign-in run, then the list's focus and, when it signed in, the merge offer.
    OwnedTask<bool> runSignIn(std::function<Task<bool>()> start, bool offerMerge);
    void startSignIn(std::function<Task<bool>()> start, bool offerMerge);
    // `context`, the widget the chooser was opened from, must still be there for the sign-in to start.
    OwnedTask<> upgrade(QPointer<QWidget> context, bool offerMerge);
    OwnedTask<> emailCodeDialog(bool upgrade);
    OwnedTask<> emailPreferences();
    OwnedTask<> offerMerge(bool onceOnly, std::optional<Band> band);
    OwnedTask<> mergeThenRestoreFocus(Band band);
    void refreshMergeState(bool force);
    OwnedTask<> computeMergeState(QString key);

    BandScreenServices &m;
    BandScreenHost &m_host;
    std::function<void()> m_changed;
    SignInFlows m_signIn;
    BandMergeState m_merge;
    std::optional<QString> m_mergeKey;
    LifeGuard m_life;
};
