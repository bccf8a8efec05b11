#pragma once

#include <QPainterPath>
#include <QString>
#include <vector>

// Reads SVG path strings (commands M L H V C A Z in both cases) into one path; each string starts
// at (0, 0). A character that starts neither a command nor a number throws ArgumentError
// ("unexpected character ..."), numbers with no command before them throw ArgumentError
// ("unsupported SVG path command \"null\" ..."), a command cut short throws ArgumentError
// ("incomplete SVG path command ..."), and a token that is no number throws FormatError
// ("Invalid double").
QPainterPath parseSvgPathData(const std::vector<QString> &paths);
