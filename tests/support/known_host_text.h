#pragma once

#include "chart/links/known_hosts.h"

#include <QString>

// Test text with the known hosts written as placeholders, so tables read like links while the
// host names stay in one place: {youtube} {nocookie} {music} {short} {image} {spotify}
// {player} {lyrics}.
inline QString withKnownHosts(const char *text)
{
    if (!text)
        return QString();
    QString result = QString::fromUtf8(text);
    result.replace(QStringLiteral("{youtube}"), knownHosts::youtubeMain)
        .replace(QStringLiteral("{nocookie}"), knownHosts::youtubePrivacyEmbed)
        .replace(QStringLiteral("{music}"), knownHosts::youtubeMusic)
        .replace(QStringLiteral("{short}"), knownHosts::youtubeShortLink)
        .replace(QStringLiteral("{image}"), knownHosts::youtubeImage)
        .replace(QStringLiteral("{spotify}"), knownHosts::spotifyDomain)
        .replace(QStringLiteral("{player}"), knownHosts::spotifyWebPlayer)
        .replace(QStringLiteral("{lyrics}"), knownHosts::lyricsSite);
    return result;
}
