#pragma once

#include "common/async/task.h"
#include "common/observable/stream.h"
#include "sync/account/auth_user.h"

#include <QString>
#include <optional>

// Lets the user give up an interactive sign-in step; made by each sign-in attempt.
class SignInCancellation;

// The one account interface. Every sign-in and link operation returns the new user only after
// listeners of authStateChanges have been told of it; operations that fail for a reason the user
// must see throw AuthException, and a cancelled interactive step throws the sign-in cancellation
// failure, which callers treat as a quiet cancel.
class AuthService {
public:
    virtual ~AuthService() = default;

    // A new single-listener stream per call: the current user (none: signed out) first, then
    // every change.
    virtual Stream<std::optional<AuthUser>> authStateChanges() = 0;
    // The signed-in user now, without waiting.
    virtual std::optional<AuthUser> currentUser() const = 0;
    // A bearer token of the signed-in user for the system's own services and the cloud REST
    // calls; none while signed out.
    virtual Task<std::optional<QString>> getIdToken() = 0;

    virtual Task<AuthUser> signInWithGoogle(SignInCancellation *cancellation) = 0;
    virtual Task<AuthUser> signInWithApple(SignInCancellation *cancellation) = 0;
    // Creates and signs in a guest account.
    virtual Task<AuthUser> signInAnonymously() = 0;
    // Turns the current guest account into a Google account, or switches to the Google account
    // that already exists.
    virtual Task<AuthUser> linkGoogleAccount(SignInCancellation *cancellation) = 0;
    virtual Task<AuthUser> linkAppleAccount(SignInCancellation *cancellation) = 0;
    // Asks the e-mail code service to mail a six-digit code.
    virtual Task<> sendEmailSignInCode(QString email) = 0;
    // Signs in with the code; upgradeGuest turns the current guest account into this one.
    virtual Task<AuthUser> verifyEmailSignInCode(QString code, QString email, bool upgradeGuest) = 0;
    virtual Task<> signOut() = 0;
};
