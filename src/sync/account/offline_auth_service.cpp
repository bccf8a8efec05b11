/*
 * Answers the account interface for a run in which nobody can sign in: state queries report no
 * user, while sign-in, link and e-mail code calls fail with one shared exception.
 */
#include "sync/account/offline_auth_service.h"

#include "sync/account/auth_errors.h"

AuthException offlineAuthException()
{
    return AuthException(kSignInUnavailableMessage, QStringLiteral("Firebase did not initialize during startup."));
}

namespace {
Task<AuthUser> refuseSignIn()
{
    throw offlineAuthException();
    // Never reached, but it makes this function a coroutine, so the exception goes to the task's
    // promise instead of leaving a plain call.
    co_return AuthUser({});
}
} // namespace

Stream<std::optional<AuthUser>> OfflineAuthService::authStateChanges()
{
    return Stream<std::optional<AuthUser>>([](std::shared_ptr<StreamChannel<std::optional<AuthUser>>> channel) {
        channel->add(std::nullopt);
        channel->close();
        // The empty cancel function fits a stream that holds no subscription to release.
        return std::function<Task<>()>();
    });
}

Task<std::optional<QString>> OfflineAuthService::getIdToken()
{
    co_return std::nullopt;
}

Task<AuthUser> OfflineAuthService::signInWithGoogle(SignInCancellation *)
{
    return refuseSignIn();
}

Task<AuthUser> OfflineAuthService::signInWithApple(SignInCancellation *)
{
    return refuseSignIn();
}

Task<AuthUser> OfflineAuthService::signInAnonymously()
{
    return refuseSignIn();
}

Task<AuthUser> OfflineAuthService::linkGoogleAccount(SignInCancellation *)
{
    return refuseSignIn();
}

Task<AuthUser> OfflineAuthService::linkAppleAccount(SignInCancellation *)
{
    return refuseSignIn();
}

Task<> OfflineAuthService::sendEmailSignInCode(QString)
{
    throw offlineAuthException();
    co_return;
}

Task<AuthUser> OfflineAuthService::verifyEmailSignInCode(QString, QString, bool)
{
    return refuseSignIn();
}

Task<> OfflineAuthService::signOut()
{
    // Ends normally instead of throwing, because being signed out is already the state here.
    co_return;
}
