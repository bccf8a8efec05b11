#pragma once

#include "sync/account/auth_service.h"

// The account service of a run without the cloud: nobody is ever signed in, and every sign-in
// fails with the one sentence that says local work goes on.
class OfflineAuthService final : public AuthService {
public:
    Stream<std::optional<AuthUser>> authStateChanges() override;
    std::optional<AuthUser> currentUser() const override { return std::nullopt; }
    Task<std::optional<QString>> getIdToken() override;
    Task<AuthUser> signInWithGoogle(SignInCancellation *cancellation) override;
    Task<AuthUser> signInWithApple(SignInCancellation *cancellation) override;
    Task<AuthUser> signInAnonymously() override;
    Task<AuthUser> linkGoogleAccount(SignInCancellation *cancellation) override;
    Task<AuthUser> linkAppleAccount(SignInCancellation *cancellation) override;
    Task<> sendEmailSignInCode(QString email) override;
    Task<AuthUser> verifyEmailSignInCode(QString code, QString email, bool upgradeGuest) override;
    Task<> signOut() override;
};

// The failure of every sign-in of the offline service.
AuthException offlineAuthException();
