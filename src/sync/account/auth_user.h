#pragma once

#include <QHash>
#include <QString>
#include <optional>

// The signed-in user of the account interface.
class AuthUser {
public:
    struct Fields {
        // The account's user id at the identity provider.
        QString uid;
        // A guest account.
        bool isAnonymous = false;
        std::optional<QString> displayName;
        std::optional<QString> email;
        std::optional<QString> photoUrl;
        // How the account signed in: "google.com", "password" (e-mail code), "anonymous", ...
        QString providerId;
    };

    explicit AuthUser(Fields fields) : m(std::move(fields)) {}

    const QString &uid() const { return m.uid; }
    bool isAnonymous() const { return m.isAnonymous; }
    const std::optional<QString> &displayName() const { return m.displayName; }
    const std::optional<QString> &email() const { return m.email; }
    const std::optional<QString> &photoUrl() const { return m.photoUrl; }
    const QString &providerId() const { return m.providerId; }
    // Only such an account may be recovered by a Google sign-in without switching accounts.
    bool signedInWithGoogle() const { return m.providerId == QLatin1String("google.com"); }

    bool operator==(const AuthUser &other) const
    {
        return m.uid == other.m.uid && m.isAnonymous == other.m.isAnonymous && m.displayName == other.m.displayName &&
               m.email == other.m.email && m.photoUrl == other.m.photoUrl && m.providerId == other.m.providerId;
    }

private:
    Fields m;
};

// Combines the five fields in their declared order.
inline size_t qHash(const AuthUser &user, size_t seed = 0)
{
    const auto optionalHash = [](const std::optional<QString> &text) { return text ? ::qHash(*text) : size_t(0); };
    return qHashMulti(seed, user.uid(), user.isAnonymous(), optionalHash(user.displayName()), optionalHash(user.email()),
                      optionalHash(user.photoUrl()));
}
