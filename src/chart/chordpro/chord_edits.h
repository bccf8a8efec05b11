#pragma once

#include <QString>
#include <optional>

// Moves every chord of the chart's lyric lines by the semitones, in place: each "[token]" of a
// chord with a root is rewritten with the moved chord's text (the blanks inside the brackets kept);
// every other character of the text, tab sections and comment lines included, stays as it is.
// Zero semitones give the text back unchanged. None when some lyric line's chords are not the
// tokens its text holds, so no chord can be moved without guessing.
std::optional<QString> transposeChordsInPlace(const QString &text, int semitones);
