#pragma once

#include <QString>
#include <QStringView>

// Turns chord-over-lyrics text into ChordPro: chords move into the lyric line below at
// their column, "[Verse]" labels open sections, blank lines end them, and tab blocks are
// wrapped in tab sections. Directives and inline chords pass through, so ChordPro text
// survives it. Every output line ends with "\n".
QString convertChordOverLyricsToChordPro(const QString &text);

// The lyric with each chord of the chord line inserted, in brackets, before the character
// under it, or after the lyric's bracketed group ("[|]") that character belongs to; chords beyond
// the lyric's end are appended. Columns count tabs to stops every 8 columns in both lines.
QString mergeChordLineIntoLyric(QStringView chordLine, QStringView lyric);

// A chord token in square brackets, unless it already has them.
QString bracketize(QStringView token);
