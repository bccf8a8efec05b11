/*
 * Sorts sign-in failures into the sentence a user reads and a technical detail, starting either
 * from a caught exception or from a provider's code and message.
 */
#include "sync/account/auth_errors.h"

#include "common/errors.h"

std::optional<AuthException> authExceptionForConfigError(std::exception_ptr error)
{
    try {
        // Rethrowing is how the type behind an exception_ptr is examined; the pointer must not be
        // null.
        std::rethrow_exception(error);
    } catch (const StateError &state) {
        if (state.message().contains(QLatin1String("is not configured for this build")))
            return AuthException(state.message(), state.message());
    } catch (...) {
    }
    return std::nullopt;
}

bool isCredentialClaimedByAnotherUser(const QString &code, const QString &message)
{
    // The message text is a second test, so a claimed credential is recognised even under another
    // code.
    return code == QLatin1String("credential-already-in-use") || code == QLatin1String("account-exists-with-different-credential")
        || message.contains(QLatin1String("credential is associated with a different user account"));
}

bool isCredentialUnusable(const QString &code)
{
    return code == QLatin1String("invalid-credential") || code == QLatin1String("invalid-credential-or-provider-id");
}

AuthException authExceptionForFirebaseCode(const QString &code, const QString &message)
{
    const QString detail = QStringLiteral("[%1] %2").arg(code, message);
    // Comes before the network test, so a message naming a claimed credential wins over the code
    // "network-request-failed".
    if (isCredentialClaimedByAnotherUser(code, message))
        return AuthException(kCredentialClaimedMessage, detail);
    if (code == QLatin1String("network-request-failed"))
        return AuthException(kSignInNetworkMessage, detail);
    return AuthException(kSignInGenericMessage, detail);
}
