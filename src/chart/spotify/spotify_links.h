#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// Spotify track links and URIs: the track id, the canonical lookup link, the app's deep
// link and the high-resolution cover art.

std::optional<QString> spotifyTrackIdFrom(const QString &text);

// The canonical track link for a track; another Spotify page keeps its own link.
std::optional<QString> spotifyOEmbedLookupUrl(const QString &text);

std::optional<QUrl> spotifyDeepLinkUri(const QString &text);

QString spotifyHiResThumbnailUrl(const QString &coverArtUrl);
