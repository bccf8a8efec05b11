#pragma once

#include <QString>

// Turns an OnSong chart into ChordPro: the header (title, artist, "Key: G" fields) becomes
// metadata directives, "Verse 1:" labels open sections, and chords above lyrics are merged.
QString convertOnSongToChordPro(const QString &text);
