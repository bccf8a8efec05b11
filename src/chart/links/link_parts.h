#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <optional>

// Pieces of a parsed link as the reference-link rules read them.

// Parses trimmed text as a link; nullopt when it is no valid URI.
inline std::optional<QUrl> parseLink(const QString &trimmed)
{
    QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

inline bool isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

// The decoded path segments; a "/" inside a segment (written %2F) stays inside it.
inline QStringList pathSegmentsOf(const QUrl &url)
{
    QString path = url.path(QUrl::FullyEncoded);
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    QStringList segments;
    if (path.isEmpty())
        return segments;
    for (const QString &part : path.split(u'/'))
        segments.append(QUrl::fromPercentEncoding(part.toUtf8()));
    return segments;
}

// The decoded value of a query parameter; nullopt when it is absent.
inline std::optional<QString> queryParameter(const QUrl &url, const QString &name)
{
    const QUrlQuery query(url);
    if (!query.hasQueryItem(name))
        return std::nullopt;
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

// An id taken from a link, made safe to stand as one path segment or query value.
inline QString encodedLinkPart(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}
