#pragma once

#include "chart/chordpro/chord_pro_song.h"

#include <QString>
#include <optional>

// The chart with every "%{name}" in its lyrics and comments replaced by the song's metadata:
// the chart's own directives first, then the song's title, artist, key and tempo; an unknown
// name becomes "". Tab sections and directive values keep their references. A chart without
// references comes back unchanged.
ChordProSong expandMetadataReferences(const ChordProSong &song, const QString &artist,
                                      const std::optional<QString> &key, std::optional<int> tempo,
                                      const QString &title);
