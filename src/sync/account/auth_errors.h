#pragma once

#include "sync/account/auth_exception.h"

#include <QString>
#include <exception>
#include <optional>

// The user sentences of sign-in failures, mapped once from the identity provider's codes.
inline const QString kCredentialClaimedMessage = QStringLiteral(
    "This Google account already has a StageQuire sign-in, and switching to it didn't finish. Sign out, then try \"Sign in with Google\".");
inline const QString kSignInNetworkMessage =
    QStringLiteral("Could not reach the sign-in service. Check your connection and try again.");
inline const QString kSignInGenericMessage = QStringLiteral("Sign-in didn't complete. Try again.");
inline const QString kSignInUnavailableMessage = QStringLiteral(
    "Sign-in is unavailable on this device. Everything offline - your library, charts and setlists - still works.");
inline const QString kAppleNotConfiguredMessage = QStringLiteral(
    "Sign in with Apple is not configured for this build. Try Google instead, or check back after a future update.");

// A feature this build lacks (a state error whose message holds "is not configured for this
// build") reads unchanged as both message and detail; none for any other failure.
std::optional<AuthException> authExceptionForConfigError(std::exception_ptr error);

bool isCredentialClaimedByAnotherUser(const QString &code, const QString &message);
bool isCredentialUnusable(const QString &code);

// Detail "[" + code + "] " + message; the message by the first of: claimed by another account,
// "network-request-failed", anything else.
AuthException authExceptionForFirebaseCode(const QString &code, const QString &message);
