#pragma once

#include "common/json.h"
#include "records/note.h"
#include "records/setlist.h"
#include "records/song.h"

#include <QString>

// Sync field maps: the bodies of the cloud documents of songs, setlists and notes, and
// the unit in which versions are compared. Times travel as UTC milliseconds.
//
// Writing never fails. Reading takes the id and band id from the document path; a missing
// or null key takes its default, a value of the wrong type throws DecodeError (a number
// that is not finite or does not fit 64 bits counts as wrongly typed). Only the tags, the
// setlist entries and the note visibility are read tolerantly.

Json songToFields(const Song &song);
Song songFromFields(const QString &id, const QString &bandId, const Json &fields);

Json setlistToFields(const Setlist &setlist);
Setlist setlistFromFields(const QString &id, const QString &bandId, const Json &fields);

Json noteToFields(const Note &note);
Note noteFromFields(const QString &id, const QString &bandId, const Json &fields);

// Whether a song field changed the authored work: a chart that only changed its key,
// tempo, time or capo lines did not; other fields compare by deep equality.
bool songWorkChanged(const QString &field, const Json &a, const Json &b);

// Lists element by element in order, maps by key set and values.
bool jsonDeepEqual(const Json &a, const Json &b);
