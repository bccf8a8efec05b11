#pragma once

#include <QStringView>

// A decoded file that is no text: any NUL, or at least two other control characters (tab,
// line feed and carriage return aside) making up more than 1% of it.
bool looksBinary(QStringView text);
