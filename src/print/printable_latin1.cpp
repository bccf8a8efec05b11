/*
 * Rewrites text one code point at a time into characters that Latin-1 can hold. The loop joins
 * surrogate pairs and the helper picks the replacement; the result can outgrow the input, since an
 * ellipsis becomes three dots.
 */
#include "print/printable_latin1.h"

namespace {

// The test for controls and special spaces must precede the one for Latin-1, which would otherwise
// pass U+00A0 and U+0085 through.
void appendPrintable(QString &out, char32_t cp)
{
    if ((cp >= 0x2018 && cp <= 0x201B) || cp == 0x2032)
        out += u'\'';
    else if ((cp >= 0x201C && cp <= 0x201E) || cp == 0x2033)
        out += u'"';
    else if ((cp >= 0x2010 && cp <= 0x2014) || cp == 0x2212)
        out += u'-';
    else if (cp == 0x2026)
        out += QStringLiteral("...");
    // C0 and C1 controls (U+0085 is a line break) have no glyph in the standard fonts.
    else if (cp < 32 || (cp >= 127 && cp <= 159) || cp == 0x00A0 || cp == 0x2007 || cp == 0x2009 || cp == 0x202F)
        out += u' ';
    else if (cp < 256)
        out += QChar(static_cast<char16_t>(cp));
    else
        out += u'?';
}

} // namespace

QString printableLatin1(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Joining the pair makes an emoji one "?" instead of two. A lone surrogate also ends as
        // "?".
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            appendPrintable(out, QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            appendPrintable(out, c.unicode());
        }
    }
    return out;
}
