#pragma once

#include "common/async/task.h"
#include "records/setlist.h"

#include <QString>

class SetlistRepository;

// Appends the song to the setlist as it is stored now, read again by id, so entries changed since
// a picker showed it are kept; a song already on it is added again. Throws InputLimitException
// when the entries or the name break a limit (nothing written) and StateError when the setlist is
// gone or in the trash.
Task<Setlist> appendSongToStoredSetlist(SetlistRepository &setlists, QString setlistId, QString songId, QString updatedBy);
