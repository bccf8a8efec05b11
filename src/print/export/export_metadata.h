#pragma once

#include "records/song.h"

#include <QString>

// The song's chart with directive lines for the record's title, artist, key, tempo and
// reference links put in front, each only where the chart lacks that directive.
// Values are reduced to one line so that none can add lines to the chart.
QString mergeMetadataForExport(const Song &song);

// The same text after the clipboard export marker line.
QString mergeMetadataForClipboardExport(const Song &song);
