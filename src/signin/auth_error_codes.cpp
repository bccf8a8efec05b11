/*
 * Turns an error text from the identity service into the code the rest of the system tests for. A
 * fixed table is searched first, and a text it does not hold is rewritten into the same style, so
 * an unfamiliar error still yields a code and no failure.
 */
#include "signin/auth_error_codes.h"

#include <QLatin1String>
#include <utility>

namespace {

// The identity service's error texts and the portable codes the rest of the system tests for.
constexpr std::pair<QLatin1String, QLatin1String> kPortableCodes[] = {
    {QLatin1String("FEDERATED_USER_ID_ALREADY_LINKED"), QLatin1String("credential-already-in-use")},
    {QLatin1String("EMAIL_EXISTS"), QLatin1String("email-already-in-use")},
    {QLatin1String("INVALID_IDP_RESPONSE"), QLatin1String("invalid-credential")},
    {QLatin1String("INVALID_CUSTOM_TOKEN"), QLatin1String("invalid-custom-token")},
    {QLatin1String("CREDENTIAL_MISMATCH"), QLatin1String("custom-token-mismatch")},
    {QLatin1String("INVALID_ID_TOKEN"), QLatin1String("invalid-user-token")},
    {QLatin1String("INVALID_REFRESH_TOKEN"), QLatin1String("invalid-user-token")},
    {QLatin1String("TOKEN_EXPIRED"), QLatin1String("user-token-expired")},
    {QLatin1String("CREDENTIAL_TOO_OLD_LOGIN_AGAIN"), QLatin1String("requires-recent-login")},
    {QLatin1String("USER_DISABLED"), QLatin1String("user-disabled")},
    {QLatin1String("USER_NOT_FOUND"), QLatin1String("user-not-found")},
    {QLatin1String("OPERATION_NOT_ALLOWED"), QLatin1String("operation-not-allowed")},
    {QLatin1String("ADMIN_ONLY_OPERATION"), QLatin1String("admin-restricted-operation")},
    {QLatin1String("TOO_MANY_ATTEMPTS_TRY_LATER"), QLatin1String("too-many-requests")},
    {QLatin1String("QUOTA_EXCEEDED"), QLatin1String("quota-exceeded")},
    {QLatin1String("MISSING_OR_INVALID_NONCE"), QLatin1String("missing-or-invalid-nonce")},
    {QLatin1String("INVALID_API_KEY"), QLatin1String("invalid-api-key")},
    {QLatin1String("API key not valid. Please pass a valid API key."), QLatin1String("invalid-api-key")},
};

} // namespace

// Different texts may share a code: INVALID_ID_TOKEN and INVALID_REFRESH_TOKEN both give
// invalid-user-token, so the result cannot be turned back into the service's text.
QString portableAuthCode(const QString &serviceCode)
{
    // The whole text must match, case included; one with details appended misses the table and
    // takes the fallback.
    for (const auto &[service, portable] : kPortableCodes)
        if (serviceCode == service)
            return portable;
    // EMAIL_NOT_FOUND becomes email-not-found. Only case and underscores change, so spaces and
    // punctuation stay. A text needs a table entry only where this rule gives the wrong code, as
    // with EMAIL_EXISTS, which would become email-exists.
    return serviceCode.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
}
