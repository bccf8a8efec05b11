#pragma once

#include "chart/chordpro/chord_pro_parser.h"
#include "chart/chordpro/note_anchor.h"
#include "records/note.h"

#include <QString>

// A note anchored to a model line of the chart as it is now.
inline Note lineNote(const QString &id, const ChordProSong &song, int line, const QString &body, const QString &member = QStringLiteral("me"),
                     NoteVisibility visibility = NoteVisibility::Private)
{
    const NoteAnchor anchor = anchorForLine(songLineFingerprints(song), line);
    Note::Fields fields;
    fields.id = id;
    fields.memberId = member;
    fields.visibility = visibility;
    fields.lineAnchor = line;
    fields.anchorText = anchor.fingerprint;
    fields.anchorOccurrence = anchor.occurrence;
    fields.body = body;
    return Note(fields);
}

// A note on the whole song.
inline Note songNote(const QString &id, const QString &body, const QString &member = QStringLiteral("me"))
{
    Note::Fields fields;
    fields.id = id;
    fields.memberId = member;
    fields.body = body;
    return Note(fields);
}
