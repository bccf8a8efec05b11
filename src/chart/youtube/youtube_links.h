#pragma once

#include <QString>
#include <optional>
#include <utility>

// YouTube video and playlist links: ids, the canonical short link and thumbnails.

std::optional<QString> youtubeVideoId(const QString &text);

// The canonical short link of the video the text names.
std::optional<QString> youtubeCanonicalUrl(const QString &text);

std::optional<QString> youtubePlaylistId(const QString &text);

std::optional<QString> youtubeThumbnailUrl(const QString &text, bool hiRes = false);

struct YoutubeTitleArtist {
    QString artist;
    QString title;
};

// Artist and title of a video from its oEmbed author name and title: "Band - Song" titles
// split, otherwise the channel name (without " - Topic" or "VEVO") is the artist.
YoutubeTitleArtist youtubeTitleArtistFrom(const std::optional<QString> &authorName,
                                          const std::optional<QString> &title);
