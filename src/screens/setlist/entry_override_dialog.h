#pragma once

#include "common/async/task.h"
#include "records/setlist_entry.h"
#include "records/song_summary.h"

#include <optional>

class ModalLayerHost;

// "Set overrides · " and the song's title: the key (steps from the song's key), the capo (song
// default, Capo 0 ... Capo 11) and the tempo of one song entry, in a form dialog 360 wide. Resolves
// to the entry with its overrides replaced (song and order unchanged), or none when cancelled.
// Save stays disabled while the tempo field holds 0.
Task<std::optional<SetlistEntry>> showEntryOverrideDialog(ModalLayerHost &host, SetlistEntry entry, SongSummary song);
