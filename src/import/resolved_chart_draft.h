#pragma once

#include "chart/convert/detected_format.h"
#include "common/async/task.h"
#include "import/song_draft.h"

#include <QString>

class SpotifyMetadataService;
class YoutubeMetadataService;

// The draft of a pasted text, with a pasted Spotify or YouTube link looked up for its title
// (and a video's artist); every other format gives the built draft unchanged. Never fails:
// a link without metadata gives an empty title.
Task<SongDraft> resolveChartDraft(DetectedFormat format, QString text, SpotifyMetadataService &spotify,
                                  YoutubeMetadataService &youtube);
