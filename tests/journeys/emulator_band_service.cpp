/*
 * Runs the e-mail code fake and the join fake on one server and ties both to the emulators through
 * callbacks set in the constructor. A signed-in address becomes a uid inside an unsigned custom
 * token; later the uid is read back from the ID token a join request carries. Member changes the
 * join fake reports are then copied to Firestore under bands/<band>/members/<uid>.
 */
#include "journeys/emulator_band_service.h"

#include "fakes/unsigned_token.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace {

// One account per address, as the service's own token minting keeps it.
QString uidOfAddress(const QString &email)
{
    return QStringLiteral("email-") +
           QString::fromLatin1(QCryptographicHash::hash(email.trimmed().toLower().toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
}

// An unsigned custom token, as the emulator takes them in place of a signed one.
QString customTokenFor(const QString &email)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return unsignedToken({{"aud", "https://identitytoolkit.googleapis.com/google.identity.identitytoolkit.v1.IdentityToolkit"},
                          {"iss", "stagequire-service@demo"},
                          {"sub", "stagequire-service@demo"},
                          {"iat", now},
                          {"exp", now + 3600},
                          {"uid", toStdString(uidOfAddress(email))}});
}

// The account an ID token of the Auth emulator names.
std::optional<QString> uidOfIdToken(const QByteArray &token)
{
    const Json claims = unsignedTokenClaims(QString::fromLatin1(token));
    // A token without a text user_id leaves the uid empty, which is returned as no account.
    const QString uid = claims.contains("user_id") && claims["user_id"].is_string() ? fromStdString(claims["user_id"].get<std::string>())
                                                                                  : QString();
    return uid.isEmpty() ? std::nullopt : std::optional<QString>(uid);
}

QString memberPath(const QString &bandId, const QString &uid)
{
    return QStringLiteral("bands/%1/members/%2").arg(bandId, uid);
}

} // namespace

EmulatorBandService::EmulatorBandService(const FirestoreEmulatorRest &firestore) : m_firestore(firestore)
{
    emailCodes.customTokenFor = customTokenFor;
    emailCodes.serveOn(join.server);
    join.uidOfToken = uidOfIdToken;
    // The callbacks hold this, so the service has to stay in place while join can call them, and
    // the Firestore client has to outlive it.
    join.onMemberWritten = [this](const QString &bandId, const FakeJoinService::Member &member) {
        const Json existing = m_firestore.get(memberPath(bandId, member.uid)).body;
        // put replaces the whole document, so the stored fields are the starting point; otherwise
        // those not set below would be lost.
        Json fields = existing.is_object() && existing.contains("fields") ? existing["fields"] : Json::object();
        fields["displayName"] = restText(member.displayName);
        fields["role"] = restText(member.role);
        fields["previousUids"] = restTexts(member.previousUids);
        // Only the first write sets the time, so a member written again keeps the first joinedAt.
        if (!fields.contains("joinedAt"))
            fields["joinedAt"] = restTime(QDateTime::currentMSecsSinceEpoch());
        m_firestore.put(memberPath(bandId, member.uid), fields);
    };
    join.onMemberRemoved = [this](const QString &bandId, const QString &uid) { m_firestore.remove(memberPath(bandId, uid)); };
}
