#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Pitch classes are integers 0-11 in semitones from C. A note name is a letter A-G with an
// optional "#" or "b"; the 21 spellings C, B#, C#, Db, D, D#, Eb, E, Fb, F, E#, F#, Gb, G, G#,
// Ab, A, A#, Bb, B and Cb have a pitch class.

// Replaces the musical sharp and flat signs (U+266F, U+266D) by "#" and "b".
QString normalizeAccidentals(QStringView text);

// The pitch class of a note spelled exactly as one of the 21 spellings; nothing else.
std::optional<int> pitchClassOfSpelling(QStringView note);

// The pitch class of a note text: trimmed, accidentals normalised, then looked up whole
// ("Am" or "H" have none).
std::optional<int> pitchClassOf(QStringView note);

// Length (0, 1 or 2) of the note at the start of the text: a letter A-G plus an optional
// "#" or "b". Inline: read twice for every chord token of a chart.
inline qsizetype leadingNoteLength(QStringView text)
{
    if (text.isEmpty() || text[0] < u'A' || text[0] > u'G')
        return 0;
    return text.size() > 1 && (text[1] == u'#' || text[1] == u'b') ? 2 : 1;
}

// The name of a pitch class (taken modulo 12) from the sharp table (C, C#, D, D#, E, F, F#,
// G, G#, A, A#, B) or the flat table (C, Db, D, Eb, E, F, Gb, G, Ab, A, Bb, B).
QString pitchClassName(int pitchClass, bool preferFlats = false);

// The spelling of a note written as one of the 21 spellings, as a shared text (no copy), or a
// null text when the note is not one of them.
QString sharedNoteSpelling(QStringView note);

// Moves a note by semitones and spells it from the flat or the sharp table; a note that is not
// one of the 21 spellings comes back unchanged.
QString transposeNote(const QString &note, int semitones, bool preferFlats);
