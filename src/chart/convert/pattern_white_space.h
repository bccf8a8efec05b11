#pragma once

#include <QString>

// The import patterns read "\s" as the whole white-space set (not only ASCII), as pasted
// charts carry no-break and ideographic spaces. These are that set's members, to be placed
// inside a QRegularExpression character class: "[" + ws + "]", "[^" + ws + "]".
inline QString whiteSpaceClassMembers()
{
    return QStringLiteral("\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}"
                          "\\x{205F}\\x{3000}\\x{FEFF}");
}
