#pragma once

#include <QString>

// Whether a sorts before b as SQLite's BINARY collation sorts them: by UTF-8 bytes, which
// is code point order (UTF-16 code units alone put U+E000..U+FFFF after the surrogates).
bool precedesInBinaryCollation(const QString &a, const QString &b);
