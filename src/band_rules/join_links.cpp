/*
 * Recognises, reads and builds the links that invite someone to a band. Incoming addresses go
 * through codeOfJoinUrl, which has isJoinUrl check the host and first segment before it takes the
 * code from the path or the query; extractJoinCode adds the case of a code typed by hand.
 * bandJoinUrl builds the link that bandInviteMessage puts into its text.
 */
#include "band_rules/join_links.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace {

const QString kJoinSegment = QStringLiteral("join");

// The decoded path segments; a leading "/" opens no segment.
QStringList pathSegments(const QUrl &url)
{
    // Split while still encoded, so a "%2F" inside a segment doesn't divide it: "/join/A%2FB"
    // gives "join" and "A/B".
    QString path = url.path(QUrl::FullyEncoded);
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    if (path.isEmpty())
        return {};
    QStringList segments = path.split(QLatin1Char('/'));
    for (QString &segment : segments)
        segment = QUrl::fromPercentEncoding(segment.toUtf8());
    return segments;
}

bool isJoinUrl(const QUrl &url, const QString &webHost)
{
    // An empty web host would otherwise match addresses that have no host, such as a plain path.
    if (webHost.isEmpty() || !url.isValid() || url.host().toLower() != webHost.toLower())
        return false;
    const QStringList segments = pathSegments(url);
    return !segments.isEmpty() && segments.first() == kJoinSegment;
}

std::optional<QString> codeOfJoinUrl(const QUrl &url, const QString &webHost)
{
    if (!isJoinUrl(url, webHost))
        return std::nullopt;
    const QStringList segments = pathSegments(url);
    QString code = segments.size() >= 2 ? segments.at(1).trimmed() : QString();
    // "/join/?code=ab12cd" has an empty second segment, so the query supplies the code, which ends
    // up as "AB12CD".
    if (code.isEmpty())
        code = QUrlQuery(url).queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded).trimmed();
    code = code.toUpper();
    return isJoinCode(code) ? std::optional(code) : std::nullopt;
}

} // namespace

bool isJoinCode(const QString &code)
{
    return code.size() == 6 && std::all_of(code.begin(), code.end(), [](QChar c) {
               return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                   || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
           });
}

bool isJoinLink(const QString &address, const QString &webHost)
{
    return isJoinUrl(QUrl(address), webHost);
}

bool isFileLink(const QString &address)
{
    return QUrl(address).scheme().toLower() == QLatin1String("file");
}

std::optional<QString> parseJoinLinkCode(const QString &address, const QString &webHost)
{
    return codeOfJoinUrl(QUrl(address), webHost);
}

QString extractJoinCode(const QString &typed, const QString &webHost)
{
    const QString text = typed.trimmed();
    const QUrl url(text);
    // A bare code has no scheme or host and falls through to the last return, where isJoinCode
    // isn't applied, so the result can have another length than 6.
    if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty())
        return codeOfJoinUrl(url, webHost).value_or(QString());
    return text.toUpper();
}

QString bandJoinUrl(const QString &code, const QString &webHost)
{
    return QStringLiteral("https://") + webHost + QStringLiteral("/join/") + QString::fromLatin1(QUrl::toPercentEncoding(code));
}

QString bandInviteMessage(const QString &code, const QString &bandName, const QString &webHost)
{
    return QStringLiteral("Join %1 on StageQuire: %2 - band code %3").arg(bandName, bandJoinUrl(code, webHost), code);
}
