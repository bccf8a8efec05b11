#pragma once

#include "settings/config/web_lookup_endpoints.h"

#include <QString>
#include <QUrl>
#include <optional>

// The text searched for on the video site: the artist and the title, each trimmed, without a
// featuring note in parentheses ("(feat. X)", "(ft X)") and without a " - Remastered ..." or
// " - Live ..." tail (case-insensitive), runs of white space made one space; the empty parts are
// left out and the rest joined by one space, artist first.
QString youtubeSearchQuery(const QString &artist, const QString &title);

// The video site's results page for the artist and title; none when the query is empty.
std::optional<QUrl> youtubeSearchUrl(const WebLookupEndpoints &endpoints, const QString &artist, const QString &title);

// The web search for a song's chords and lyrics: the title in double quotation marks, the artist,
// and "(chords OR chordpro OR lyrics OR genius)", joined by spaces; none when both are blank.
std::optional<QUrl> lyricsSearchUrl(const WebLookupEndpoints &endpoints, const QString &artist, const QString &title);
