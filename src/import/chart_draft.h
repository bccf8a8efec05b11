#pragma once

#include "chart/convert/detected_format.h"
#include "import/song_draft.h"

#include <QString>

// Formats that are recognised well enough to apply an import without asking.
bool isConfidentlyDetected(DetectedFormat format);

// The song fields proposed by a text of the given format.
SongDraft buildChartDraft(DetectedFormat format, const QString &text);

// The draft read from a ChordPro chart body: title, artist, key and tempo from its
// directives, its link directives harvested into the link fields.
SongDraft draftFromChartBody(const QString &body);
