#pragma once

#include <QString>

// Turns a copied lyrics page into ChordPro: annotation links become plain text, site
// artefacts go, "[Verse 1]" labels open sections and whatever precedes the first label is
// dropped. Blank lines inside a section stay; they never close it.
QString convertGeniusToChordPro(const QString &text);
