#pragma once

#include <QString>
#include <QStringView>

// Reduces text to what the standard PDF fonts print: typographic quotes, dashes and
// spaces to their plain forms, control characters to spaces, anything beyond Latin-1 to
// one "?" per code point. The result never holds a line break.
QString printableLatin1(QStringView text);
