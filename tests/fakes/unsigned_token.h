#pragma once

#include "common/json.h"

#include <QByteArray>
#include <QString>

// A JWT with "alg": "none" and no signature, as the identity emulator issues: for the fakes and
// development only; no product code accepts one as proof of anything.
inline QString unsignedToken(const Json &claims)
{
    const auto part = [](const Json &json) {
        return QByteArray::fromStdString(json.dump()).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    return QString::fromLatin1(part({{"alg", "none"}, {"typ", "JWT"}}) + '.' + part(claims) + '.');
}

// The claims of such a token (of any JWT, unchecked); an empty object when they do not read.
inline Json unsignedTokenClaims(const QString &token)
{
    const QByteArray payload = QByteArray::fromBase64(token.section(QLatin1Char('.'), 1, 1).toLatin1(), QByteArray::Base64UrlEncoding);
    const Json claims = Json::parse(payload.toStdString(), nullptr, false);
    return claims.is_object() ? claims : Json::object();
}
