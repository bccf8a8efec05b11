/*
 * Splits text in one pass, copying out the piece before each line ending.
 */
#include "chart/convert/line_endings.h"

QStringList linesWithUnixEndings(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        const char16_t c = text[at].unicode();
        if (c != u'\n' && c != u'\r') {
            ++at;
            continue;
        }
        // "a\r\r\nb" gives "a", "b"; with no "\n" after the run, "a\r\rb" gives "a", "", "b".
        qsizetype end = at;
        while (at < text.size() && text[at] == u'\r')
            ++at;
        if (at < text.size() && text[at] == u'\n')
            ++at;
        else if (c == u'\r')
            at = end + 1; // old Mac endings: each "\r" ends a line of its own
        lines.append(text.mid(start, end - start));
        start = at;
    }
    // Runs even for empty text, so the list always has a last element, which is empty after a
    // final newline.
    lines.append(text.mid(start));
    return lines;
}
