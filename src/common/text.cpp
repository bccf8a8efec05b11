/*
 * Trims, reads integers, maps case and flattens control characters, without any shared state. The
 * trimming functions rest on isWhiteSpace, so they agree on what a blank is. Lower-casing first
 * sorts the text by its code units and uses Qt's full mapping only when one lies outside ASCII.
 */
#include "common/text.h"
#include <limits>

bool isWhiteSpaceOnly(QStringView text)
{
    // An empty text counts as white space only.
    for (QChar c : text) {
        if (!isWhiteSpace(c))
            return false;
    }
    return true;
}

QString trimTextStart(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && isWhiteSpace(text[start]))
        ++start;
    return text.mid(start).toString();
}

QString trimTextEnd(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && isWhiteSpace(text[end - 1]))
        --end;
    return text.left(end).toString();
}

QString trimText(QStringView text)
{
    return trimTextView(text).toString();
}

std::optional<qint64> parseIntText(QStringView text)
{
    QStringView body = trimTextView(text);
    bool negative = false;
    if (!body.isEmpty() && (body[0] == u'+' || body[0] == u'-')) {
        negative = body[0] == u'-';
        body = body.mid(1);
    }
    int base = 10;
    // Needs a character after the prefix: a bare 0x stays decimal and fails at the x.
    if (body.size() > 2 && body[0] == u'0' && (body[1] == u'x' || body[1] == u'X')) {
        base = 16;
        body = body.mid(2);
    }
    if (body.isEmpty())
        return std::nullopt;
    // Accumulate as a negative number so that the minimum 64-bit value reads too.
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (QChar c : body) {
        int digit;
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (base == 16 && u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (base == 16 && u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else
            return std::nullopt;
        // Division rounds towards zero, so this is the exact limit. With value -922337203685477580
        // in base 10, digit 8 gives the same limit and is accepted as the minimum; digit 9 gives a
        // limit ending in 579 and is refused.
        if (value < (kMin + digit) / base)
            return std::nullopt;
        value = value * base - digit;
    }
    if (!negative) {
        // 9223372036854775808 without a minus is one past the maximum, and negating the minimum
        // would overflow.
        if (value == kMin)
            return std::nullopt;
        return -value;
    }
    return value;
}

QString toUpperText(const QString &text)
{
    return text.toUpper();
}

namespace {

// Text in ASCII alone lower-cases letter by letter, A to Z, as the full mapping does, at a small
// part of its cost (a library lower-cases every song's title, artist and tags as it loads).
enum class AsciiCase { notAscii, lower, hasUpper };

AsciiCase asciiCaseOf(QStringView text)
{
    bool upper = false;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return AsciiCase::notAscii;
        // No early return at a capital, since a later character may still be outside ASCII.
        upper |= c >= u'A' && c <= u'Z';
    }
    return upper ? AsciiCase::hasUpper : AsciiCase::lower;
}

// Taken by value: a moved-in text that alone holds its buffer is changed there, while a shared one
// detaches before the first write, leaving the caller's text as it was.
QString lowerAsciiInPlace(QString text)
{
    for (QChar &c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return text;
}

} // namespace

QString toLowerText(const QString &text)
{
    switch (asciiCaseOf(text)) {
    case AsciiCase::notAscii: return text.toLower();
    case AsciiCase::lower: return text;
    case AsciiCase::hasUpper: return lowerAsciiInPlace(text);
    }
    return text.toLower();
}

QString toLowerText(QString &&text)
{
    switch (asciiCaseOf(text)) {
    case AsciiCase::notAscii: return std::move(text).toLower();
    case AsciiCase::lower: return std::move(text);
    case AsciiCase::hasUpper: return lowerAsciiInPlace(std::move(text));
    }
    return std::move(text).toLower();
}

QString quotedText(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString normalizeSingleLineText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool inControlRun = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Only control characters are merged: a, CR, LF, b gives one space between the letters,
        // but a real space after the line break is kept as a second one.
        if (u <= 0x001F || u == 0x007F) {
            if (!inControlRun)
                out.append(u' ');
            inControlRun = true;
        } else {
            out.append(c);
            inControlRun = false;
        }
    }
    return trimText(out);
}
