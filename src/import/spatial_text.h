#pragma once

#include "import/positioned_token.h"

#include <QList>
#include <optional>

// Lays positioned text out as lines of characters, so text that stood in columns on the page
// (chords above lyrics) keeps its columns. Independent of where the tokens came from.

// The element at floor(n / 2) after sorting the list ascending in place (the upper middle
// for an even count); none for an empty list.
std::optional<double> median(QList<double> &values);

// Lines of tokens in input order: a token more than 2 units above or below the first token
// of the current line opens a new line.
QList<QList<PositionedToken>> splitOnVerticalJumps(const QList<PositionedToken> &tokens);

// The tokens as text, each at the column (x - leftmost x) / column width of its line, lines
// joined by "\n"; "" when no token holds visible text. The width is floored and the column
// capped, so a broken measurement cannot pad a line without bound.
QString reconstructPositionedText(const QList<PositionedToken> &tokens, double columnWidth);
