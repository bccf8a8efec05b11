#pragma once

#include "screen_models/band/flows/account_strip_model.h"
#include "screen_models/band/flows/sign_in_flows.h"
#include "sync/account/auth_user.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class Clock;
class EmailCodeCard;
class ExternalLinks;
class QMenu;
class QVBoxLayout;

// What the Rodo Dad's account strip shows; the screen gives it anew on every change.
struct AccountStripInputs {
    std::optional<AuthUser> user;
    accountStrip::BackupLineInputs backup;
    bool busy = false;
    SignInFlows::State signIn;
};

// Everything the strip reports to the screen's flows.
struct AccountStripActions {
    std::function<void()> openCloudBackup;
    std::function<void()> signInWithGoogle;
    std::function<void()> signInWithEmail;
    std::function<void()> cancelSignIn;
    std::function<void(bool)> consentChanged;
    std::function<void()> upgrade;
    std::function<void()> emailPreferences;
    std::function<void()> signOut;
    std::function<void()> deleteAccount;
    std::function<void(const QString &)> verifyEmailCode;
    std::function<void()> cancelEmailCode;
    std::function<void()> resendEmailCode;
};

// Who is signed in and how the cloud backup stands, or the invitation to sign in; the waiting
// view while a sign-in runs, the code card while an e-mail code is pending. Below 480 pixels the
// backup line goes and the account menu turns compact. It keeps no state of its own.
class AccountStrip final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardMaxWidthPx = 440;
    static constexpr int kAvatarRadiusPx = 11;

    AccountStrip(AccountStripActions actions, ExternalLinks &links, Clock &clock, QString webHost, QWidget *parent = nullptr);

    void setInputs(AccountStripInputs inputs);
    const AccountStripInputs &inputs() const { return m_inputs; }
    // The signed-out view's door, which opens the sign-in popover; none in other views.
    QWidget *signInDoor() const { return m_door; }
    QMenu *openPopover();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    QWidget *buildWaiting();
    QWidget *buildSignedIn(const AuthUser &user);
    QWidget *buildSignedOut();
    void addErrorBlock(QVBoxLayout *column);

    AccountStripActions m_actions;
    ExternalLinks &m_links;
    Clock &m_clock;
    QString m_webHost;
    AccountStripInputs m_inputs;
    bool m_built = false;
    bool m_compact = false;
    QWidget *m_content = nullptr;
    QPointer<QWidget> m_door;
    QPointer<EmailCodeCard> m_card;
};
