#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <initializer_list>
#include <map>
#include <optional>

using OEmbedTexts = std::map<QString, QString>;

// The named entries of an oEmbed answer: none when the body is not a JSON object or one of the
// named entries is present but not a text; a missing or null entry stays out of the result.
std::optional<OEmbedTexts> oEmbedTexts(const QByteArray &body, std::initializer_list<const char *> names);
std::optional<QString> oEmbedText(const OEmbedTexts &texts, const char *name);

// The endpoint asked about one link: the link is only ever a query value.
QUrl oEmbedRequestUrl(QUrl endpoint, const QString &link, bool asJson);
