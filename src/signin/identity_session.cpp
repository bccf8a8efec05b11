/*
 * Keeps the values of one signed-in session and reads facts from its ID token. A changed profile
 * yields a new session, not an edit of the old one. Token reading is lenient: a damaged token
 * gives no claims, hence no provider, hence not a guest.
 */
#include "signin/identity_session.h"

#include <QByteArray>
#include <QStringList>

namespace {
constexpr qint64 kRenewEarlyMillis = 60'000;
} // namespace

IdentitySession::IdentitySession(Fields fields) : m(std::move(fields))
{
    // Settles the guest flag for good, which lets isAnonymous() dereference it unchecked.
    if (!m.isAnonymous)
        m.isAnonymous = isAnonymousToken(m.idToken);
}

bool IdentitySession::isExpired(qint64 nowUtcMillis) const
{
    // With an expiry of 3,600,000, the time 3,540,000 still passes and 3,540,001 counts as
    // expired.
    return nowUtcMillis > m.expiresAtMillis - kRenewEarlyMillis;
}

IdentitySession IdentitySession::withProfile(const IdentityProfile &profile) const
{
    Fields fields = m;
    fields.isAnonymous = profile.isAnonymous;
    // An absent value keeps the old one, so a profile cannot clear a field.
    if (profile.email)
        fields.email = profile.email;
    if (profile.displayName)
        fields.displayName = profile.displayName;
    if (profile.photoUrl)
        fields.photoUrl = profile.photoUrl;
    return IdentitySession(std::move(fields));
}

Json IdentitySession::decodeClaims(const QString &idToken)
{
    const QStringList parts = idToken.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return Json::object();
    QByteArray payload = parts[1].toLatin1();
    // A length of 10 gets two "=" and 12 gets none; the outer remainder turns a full four into
    // zero.
    payload.append(QByteArray((4 - payload.size() % 4) % 4, '='));
    const auto decoded = QByteArray::fromBase64Encoding(
        payload, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return Json::object();
    const Json claims = Json::parse(decoded.decoded.constData(), decoded.decoded.constData() + decoded.decoded.size(), nullptr, false);
    return claims.is_object() ? claims : Json::object();
}

QString IdentitySession::signInProviderOf(const QString &idToken)
{
    const Json claims = decodeClaims(idToken);
    const auto firebase = claims.find("firebase");
    // Once this member exists it decides alone: if it is not text, the result is empty and
    // "provider_id" is not tried.
    if (firebase != claims.end() && firebase->is_object() && firebase->contains("sign_in_provider")) {
        const Json &provider = firebase->at("sign_in_provider");
        return provider.is_string() ? fromStdString(provider.get<std::string>()) : QString();
    }
    const auto provider = claims.find("provider_id");
    return provider != claims.end() && provider->is_string() ? fromStdString(provider->get<std::string>()) : QString();
}

bool IdentitySession::isAnonymousToken(const QString &idToken)
{
    return signInProviderOf(idToken) == QLatin1String("anonymous");
}
