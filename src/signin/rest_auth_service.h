#pragma once

#include "common/async/life_guard.h"
#include "common/async/one_shot_signal.h"
#include "common/async/serial_queue.h"
#include "common/async/single_flight.h"
#include "firestore/id_token_source.h"
#include "signin/identity_session.h"
#include "signin/rest_session_store.h"
#include "sync/account/auth_service.h"
#include "sync/account/auth_state_announcements.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class EmailCodeAuthClient;
class IdentityToolkitClient;
class LoopbackGoogleSignIn;

// The account service of the own cloud back end: the identity session over REST, kept in the
// session file so it survives a restart, its ID token renewed a minute before it expires with
// one refresh in flight at a time, and the sign-ins of the identity platform's REST interface.
// A refusal of the refresh signs out; being offline keeps the user signed in.
class RestAuthService final : public AuthService, public IdTokenSource {
public:
    // The first auth event waits this long for a stored session's resume.
    static constexpr std::chrono::seconds kResumeWait{5};
    // The guest's token for an upgrade must come within this, else the code goes without it.
    static constexpr std::chrono::seconds kGuestTokenWait{5};

    struct Services {
        IdentityToolkitClient &identity;
        LoopbackGoogleSignIn &google;
        EmailCodeAuthClient &email;
        Clock &clock;
    };

    // Resumes the session the store holds, if any, by a refresh and a lookup; nothing waits
    // for that here. developmentTestTokens signs in to Google with a fixed unsigned token, which
    // only the local emulator accepts; only development builds may set it.
    RestAuthService(Services services, RestSessionStore store, bool developmentTestTokens = false);
    ~RestAuthService() override;
    RestAuthService(const RestAuthService &) = delete;
    RestAuthService &operator=(const RestAuthService &) = delete;

    Stream<std::optional<AuthUser>> authStateChanges() override;
    std::optional<AuthUser> currentUser() const override;
    Task<std::optional<QString>> getIdToken() override;
    Task<std::optional<QString>> refreshIdToken() override;
    Task<AuthUser> signInWithGoogle(SignInCancellation *cancellation) override;
    Task<AuthUser> signInWithApple(SignInCancellation *cancellation) override;
    Task<AuthUser> signInAnonymously() override;
    Task<AuthUser> linkGoogleAccount(SignInCancellation *cancellation) override;
    Task<AuthUser> linkAppleAccount(SignInCancellation *cancellation) override;
    Task<> sendEmailSignInCode(QString email) override;
    Task<AuthUser> verifyEmailSignInCode(QString code, QString email, bool upgradeGuest) override;
    Task<> signOut() override;

    // Finishes when every session file write asked for so far has ended.
    Task<> flushSessionFile();

private:
    // A sign-in whose service went during a wait ends as a quiet cancel.
    static void ensureAlive(const LifeToken &alive);

    Task<> resume();
    Task<std::optional<QString>> refreshOnce();
    Task<std::optional<QString>> runRefresh();
    Task<QString> googleIdToken(SignInCancellation *cancellation);
    Task<AuthUser> signInWithGoogleUnconverted(SignInCancellation *cancellation);
    // Makes the session current, writes it to the file off this thread and announces its user.
    AuthUser settle(const IdentitySession &session);
    void endSession();
    void writeSessionFile(std::optional<StoredSession> stored);

    Services m_services;
    RestSessionStore m_store;
    bool m_developmentTestTokens;
    std::optional<IdentitySession> m_session;
    // A resumed session without a token yet: the stored uid, until the first refresh tells.
    bool m_awaitingResume = false;
    OneShotSignal m_resumeSettled = OneShotSignal::completed();
    // Changes with every new or ended session, so a late refresh never brings an old one back.
    quint64 m_sessionGeneration = 0;
    LifeGuard m_life;
    SingleFlight<std::optional<QString>> m_refresh;
    SerialQueue m_fileWrites;
    AuthStateAnnouncements m_announcements;
};

// The user's name to set from Apple's given and family names: none when the user has a name
// (not blank) or the names give none.
std::optional<QString> appleDisplayNameToSet(const std::optional<QString> &current, const std::optional<QString> &givenName,
                                             const std::optional<QString> &familyName);

// Links the credential to the current account, or, when another account owns it, switches to
// that account; an unusable credential on the switch takes a fresh one (a second browser visit).
// classify gives a failure's provider code and message, or none for failures of another kind.
Task<IdentitySession> linkOrSwitchAccount(std::function<Task<IdentitySession>()> link,
                                          std::function<Task<IdentitySession>(bool freshCredential)> switchAccount,
                                          std::function<std::optional<std::pair<QString, QString>>(std::exception_ptr)> classify);
