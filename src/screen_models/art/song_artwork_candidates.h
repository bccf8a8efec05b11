#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The network pictures to try for a song, best first: the Spotify cover (its high-resolution form
// first when size x pixel ratio exceeds 100 px), then the YouTube thumbnails (the maximum
// resolution first under the same rule, then the medium one); each URL once, at its first place.
QStringList songArtworkCandidates(const std::optional<QString> &spotifyArtworkUrl,
                                  const std::optional<QString> &youtubeLink, double devicePixelRatio, double size);
