#pragma once

#include <QStringView>

// The token parses as a chord with a root and a quality made only of chord-quality parts
// ("m", "min", "maj", "M", "dim", "aug", "sus", "add", digits, "#", "b", "(", ")", "+", "-",
// ",", "°", "ø"). "Bridge" is no chord.
bool isLikelyChord(QStringView token);
