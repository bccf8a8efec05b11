#pragma once

#include <QString>
#include <optional>

// The stored form of a link value from a chart, or none when it is no usable link. Each
// value is trimmed first and must hold 1 to 2048 characters.

// The canonical track link for a Spotify track link or URI; another Spotify page unchanged.
std::optional<QString> validatedSpotifyLink(const std::optional<QString> &value);
// The canonical short link of a video, or the trimmed link of a playlist.
std::optional<QString> validatedYoutubeLink(const std::optional<QString> &value);
// An http or https link with a host.
std::optional<QString> validatedAudioLink(const std::optional<QString> &value);
