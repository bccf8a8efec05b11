/*
 * Makes one pass that returns at the first NUL and otherwise weighs the other control characters
 * against the text's length.
 */
#include "import/looks_binary.h"

bool looksBinary(QStringView text)
{
    qsizetype controls = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == 0)
            return true;
        if ((unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r') || unit == 0x7f)
            ++controls;
    }
    // Two controls in 200 characters are exactly 1% and still count as text; in 199 they do not.
    return controls >= 2 && double(controls) > double(text.size()) * 0.01;
}
