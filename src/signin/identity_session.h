#pragma once

#include "common/json.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// The part of a session that a token refresh does not return.
struct IdentityProfile {
    bool isAnonymous = false;
    std::optional<QString> email;
    std::optional<QString> displayName;
    std::optional<QString> photoUrl;
};

// The signed-in user's identity session: ID token, refresh token, expiry and profile.
class IdentitySession {
public:
    struct Fields {
        QString userId;
        QString idToken;
        QString refreshToken;
        qint64 expiresAtMillis = 0;
        // Read from the ID token's claims when not given.
        std::optional<bool> isAnonymous;
        std::optional<QString> email;
        std::optional<QString> displayName;
        std::optional<QString> photoUrl;
    };

    explicit IdentitySession(Fields fields);

    const QString &userId() const { return m.userId; }
    const QString &idToken() const { return m.idToken; }
    const QString &refreshToken() const { return m.refreshToken; }
    qint64 expiresAtMillis() const { return m.expiresAtMillis; }
    bool isAnonymous() const { return *m.isAnonymous; }
    const std::optional<QString> &email() const { return m.email; }
    const std::optional<QString> &displayName() const { return m.displayName; }
    const std::optional<QString> &photoUrl() const { return m.photoUrl; }
    IdentityProfile profile() const { return {isAnonymous(), m.email, m.displayName, m.photoUrl}; }

    // A token is renewed one minute early: expired once now is past the expiry minus 60 seconds.
    bool isExpired(qint64 nowUtcMillis) const;

    // The same tokens and expiry; e-mail, name and photo from the profile where it has them,
    // else these; the guest flag from the profile.
    IdentitySession withProfile(const IdentityProfile &profile) const;

    // The unverified claims of a JWT (its second "."-separated part, base64url, padded); an empty
    // object when they do not decode. For display only: nothing here checks the signature.
    static Json decodeClaims(const QString &idToken);
    // "firebase"."sign_in_provider" when the token has it, else "provider_id"; empty when neither.
    static QString signInProviderOf(const QString &idToken);
    // The sign-in provider is "anonymous".
    static bool isAnonymousToken(const QString &idToken);

private:
    Fields m;
};
