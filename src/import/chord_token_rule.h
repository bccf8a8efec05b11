#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Whether a token reads as a chord, and whether a whole line is a section label such as
// "[Verse 1]" rather than a bracketed chord: the rules import uses to tell chart lines apart.

// A root A-G with an optional "#"/"b" (also "♯"/"♭"), an optional slash bass, and a quality
// made only of chord suffixes ("m", "maj7", "sus4", "add9", "(#11)", ...). "Bridge" is no chord.
bool isLikelyChordToken(QStringView token);

// The label of a trimmed line that is one bracket token starting with a letter and holding
// no "[", "]", "|" or "/", unless the label is a chord or a no-chord mark.
std::optional<QString> nonChordBracketLabel(QStringView trimmedLine);
