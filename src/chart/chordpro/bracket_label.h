#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// The label of a trimmed line that is one bracket token of 1 to 80 characters, starting with
// a letter of any alphabet and holding no "[", "]", "|" or "/" ("[Chorus]" gives "Chorus",
// "[Припев]" "Припев"); none when the token is a chord or "N.C." ("[Am]", "[N.C.]").
std::optional<QString> standaloneNonChordBracketLabel(QStringView trimmedLine);
