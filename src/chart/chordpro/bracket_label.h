#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// The label of a trimmed line that is one bracket token of 1 to 80 characters, starting with
// a letter and holding no "[", "]", "|" or "/" ("[Chorus]" gives "Chorus"); none when the token
// is a chord or "N.C." ("[Am]", "[N.C.]").
std::optional<QString> standaloneNonChordBracketLabel(QStringView trimmedLine);

// The token parses as a chord with a root and a quality made only of chord-quality parts
// ("m", "min", "maj", "M", "dim", "aug", "sus", "add", digits, "#", "b", "(", ")", "+", "-",
// ",", "°", "ø"). "Bridge" is no chord.
bool isLikelyChord(QStringView token);
