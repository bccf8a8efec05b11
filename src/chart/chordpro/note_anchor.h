#pragma once

#include "chart/chordpro/chord_pro_song.h"

#include <QString>
#include <QStringList>
#include <optional>

// Where a chart note sits: the normalised text of its line and which occurrence of that text
// it is, so the note finds its line again after the chart is edited or transposed.
struct NoteAnchor {
    int occurrence = 0;
    QString fingerprint;
};

// One fingerprint per model line, in model line order: the line's words without chords,
// white space collapsed, lower-cased.
QStringList songLineFingerprints(const ChordProSong &song);

// The anchor of model line `lineIndex`; throws ArgumentError for an index outside the lines.
NoteAnchor anchorForLine(const QStringList &fingerprints, qsizetype lineIndex);

// The line a stored anchor names in the current chart: the same occurrence of its text, or,
// when the text now occurs fewer times, the occurrence nearest the hint line (the earlier one
// on a tie; the last one without a hint). None when the text no longer occurs.
std::optional<qsizetype> resolveNoteAnchor(int occurrence, const QString &fingerprint,
                                           const QStringList &fingerprints, std::optional<qsizetype> hint);
