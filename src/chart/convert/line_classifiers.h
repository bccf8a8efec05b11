#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// Small line and token classifiers shared by format detection and the converters.

// Runs of non-white-space characters of a line.
QList<QStringView> whiteSpaceTokens(QStringView line);

// The lower-cased name of a "{name: value}" line (callers pass it trimmed); any name counts.
std::optional<QString> directiveNameOf(QStringView line);
bool isChordProDirectiveLine(QStringView line);

// A chord, or a no-chord mark ("N.C.", "NC", "N/C" in any case); never a tab staff.
bool isChordOrNoChordToken(QStringView token);
// "[G]", "[N.C.]": a chord-or-no-chord token in brackets.
bool isBracketedChordToken(QStringView token);
// A non-blank line whose every token is a chord-or-no-chord token.
bool isChordOnlyLine(QStringView line);
// At least `wanted` bracket tokens in the text ("\[([^\]\n]{1,20})\]", matched left to right)
// whose inner text `accept` takes.
bool hasBracketTokens(QStringView text, int wanted, bool (*accept)(QStringView));
// Somewhere in the line, a bracket token whose inner text is a chord-or-no-chord token:
// "[Am]These lines", "Hello [G]world".
bool holdsBracketedChord(QStringView line);

// A trimmed line such as "e|---0---3---|" or "E-----1-----3---" with at least three dashes.
bool isTabStaffLine(QStringView line);
// At least four consecutive tab staff lines.
bool hasBareTabBlock(const QStringList &lines);

// The section environment a label opens: "chorus", "bridge" or "verse".
QString envNameForLabel(QStringView label);

struct OnSongMetadataLine {
    QString field;
    QString value;
};

// A "Field: value" line (field of letters and spaces, up to 31 characters); the whole line
// must match.
std::optional<OnSongMetadataLine> onSongMetadataLine(QStringView line);
