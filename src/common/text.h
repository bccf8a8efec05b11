#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// The text rules every subsystem shares. Offsets and lengths count UTF-16 code units
// (QString indices).

// White space: U+0009-U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000 and U+FEFF (QString::trimmed misses U+FEFF).
// Inline: scanners call it for every character they look at.
inline bool isWhiteSpace(QChar c)
{
    const char16_t u = c.unicode();
    if (u > 0x0020 && u < 0x0085)
        return false;
    return (u >= 0x0009 && u <= 0x000D) || u == 0x0020 || u == 0x0085 || u == 0x00A0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F ||
           u == 0x3000 || u == 0xFEFF;
}
bool isWhiteSpaceOnly(QStringView text);

QString trimText(QStringView text);
// The trimmed part of the text, without copying. Inline: parsers trim every line and chord
// token, and most have no blanks to drop.
inline QStringView trimTextView(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isWhiteSpace(text[start]))
        ++start;
    while (end > start && isWhiteSpace(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}
QString trimTextStart(QStringView text);
QString trimTextEnd(QStringView text);

// Reads an integer: white space around it ignored, an optional sign, then decimal digits,
// or hexadecimal digits after "0x"/"0X". Anything else, or a value beyond 64 bits, is no number.
std::optional<qint64> parseIntText(QStringView text);

// Locale-independent Unicode case mapping.
QString toUpperText(const QString &text);
QString toLowerText(const QString &text);
// The same, in the text's own buffer where it holds the only copy.
QString toLowerText(QString &&text);

// Every maximal run of U+0000-U+001F and U+007F becomes one space, then the text is trimmed.
QString normalizeSingleLineText(const QString &text);

// The text between straight double quotes, as messages name a song, setlist, device or file.
QString quotedText(const QString &text);
