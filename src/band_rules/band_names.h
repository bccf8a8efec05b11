#pragma once

#include <QString>

// A band id becomes a row id and a cloud document path: 1 to 128 ASCII letters, digits, "-" or "_".
bool isValidBandId(const QString &id);

// The longest band name kept, in UTF-16 code units.
inline constexpr qsizetype kMaxBandNameLength = 120;

// The name trimmed and cut to the limit, never inside a character.
QString boundedBandName(const QString &name);
