#pragma once

#include <QString>

// Turns a chord sheet as tab sites publish it into ChordPro: a "Title - Artist" first line
// names the song in directives, the copied page's furniture goes, capo and tuning lines become
// chart lines, and the chords over each lyric line move into it.
QString convertChordSheetToChordPro(const QString &text);
