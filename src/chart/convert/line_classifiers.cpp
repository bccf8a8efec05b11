/*
 * Classifies single lines and tokens by hand-written scans that follow the patterns quoted beside
 * them. The token tests build on each other: a line holds only chords when each of its tokens is a
 * chord or no-chord mark, and that token test first rules out tab staffs. The bracket scan takes
 * its acceptance test as a function, so callers choose what counts as a match. No state is kept
 * between calls, and the views handed out point into the caller's text.
 */
#include "chart/convert/line_classifiers.h"

#include "chart/chords/likely_chord.h"
#include "common/text.h"

namespace {

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// The characters a "." of a pattern does not match.
bool isLineTerminator(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

bool isTabStaffBodyChar(QChar c)
{
    static const QStringView allowed = u"-0123456789hHpPbBrRsStT/\\~xX%.() ";
    return allowed.contains(c);
}

// "^[A-Ga-g](?:#|b)? ?\|?[-0-9hHpPbBrRsStT/\\~xX%.() ]*\|?$": the opening bar may be missing,
// as in "E-----1-----3---" copied from text files.
bool hasTabStaffShape(QStringView line)
{
    // One greedy pass is enough: a "b" or a space taken by an optional step could also be a body
    // character, so taking it early never loses a match. The bar is not a body character, so it
    // fits only at the opening and at the end.
    qsizetype at = 0;
    if (line.isEmpty())
        return false;
    const char16_t first = line[0].unicode();
    if (!((first >= u'A' && first <= u'G') || (first >= u'a' && first <= u'g')))
        return false;
    ++at;
    if (at < line.size() && (line[at] == u'#' || line[at] == u'b'))
        ++at;
    if (at < line.size() && line[at] == u' ')
        ++at;
    if (at < line.size() && line[at] == u'|')
        ++at;
    while (at < line.size() && isTabStaffBodyChar(line[at]))
        ++at;
    if (at < line.size() && line[at] == u'|')
        ++at;
    return at == line.size();
}

} // namespace

// The tokens are views, so the text behind `line` must outlive the list. White space at either end
// yields no empty token.
QList<QStringView> whiteSpaceTokens(QStringView line)
{
    QList<QStringView> tokens;
    qsizetype at = 0;
    while (at < line.size()) {
        while (at < line.size() && isWhiteSpace(line[at]))
            ++at;
        const qsizetype start = at;
        while (at < line.size() && !isWhiteSpace(line[at]))
            ++at;
        if (at > start)
            tokens.append(line.mid(start, at - start));
    }
    return tokens;
}

// "{Title: Song}" gives "title" and "{soc}" gives "soc". The name is cut at the first colon before
// braces are looked for, so braces in a value are accepted, while "{a}{b}" is refused because its
// inner text "a}{b" holds braces.
std::optional<QString> directiveNameOf(QStringView line)
{
    if (line.size() < 2 || line.front() != u'{' || line.back() != u'}')
        return std::nullopt;
    QStringView inner = line.mid(1, line.size() - 2);
    const qsizetype colon = inner.indexOf(u':');
    if (colon >= 0)
        inner = inner.left(colon);
    const QString name = trimText(inner);
    if (name.isEmpty() || name.contains(u'{') || name.contains(u'}'))
        return std::nullopt;
    return toLowerText(name);
}

bool isChordProDirectiveLine(QStringView line)
{
    return directiveNameOf(line).has_value();
}

bool isChordOrNoChordToken(QStringView token)
{
    // "E-----1-----3---" has a root and a quality of chord symbols, but it is a staff.
    if (isTabStaffLine(token))
        return false;
    if (isLikelyChord(token))
        return true;
    if (token.size() > 4) // longer than every no-chord mark
        return false;
    const QString upper = toUpperText(token.toString());
    return upper == u"N.C." || upper == u"NC" || upper == u"N/C";
}

bool isBracketedChordToken(QStringView token)
{
    return token.size() > 1 && token.front() == u'[' && token.back() == u']'
        && isChordOrNoChordToken(token.mid(1, token.size() - 2));
}

bool isChordOnlyLine(QStringView line)
{
    // A blank line has no tokens and would pass the loop below, so it is refused first.
    const QList<QStringView> tokens = whiteSpaceTokens(line);
    if (tokens.isEmpty())
        return false;
    for (QStringView token : tokens) {
        if (!isChordOrNoChordToken(token))
            return false;
    }
    return true;
}

bool isTabStaffLine(QStringView line)
{
    const QStringView trimmed = trimTextView(line);
    // The shape alone also fits chords such as "A7" or "Bb"; the three dashes tell a staff from
    // them.
    return trimmed.count(u'-') >= 3 && hasTabStaffShape(trimmed);
}

bool hasBracketTokens(QStringView text, int wanted, bool (*accept)(QStringView))
{
    int count = 0;
    qsizetype at = text.indexOf(u'[');
    while (at >= 0) {
        qsizetype end = at + 1;
        // The scan stops at most 22 characters after the "[": a "]" 21 characters on closes the
        // longest token allowed, 20 characters, and one further on is too late.
        while (end < text.size() && end - at <= 21 && text[end] != u']' && text[end] != u'\n')
            ++end;
        const qsizetype length = end - at - 1;
        if (end < text.size() && text[end] == u']' && length >= 1 && length <= 20) {
            if (accept(text.mid(at + 1, length)) && ++count >= wanted)
                return true;
            // A well-formed token is used up whether or not `accept` takes it, so matches never
            // overlap.
            at = text.indexOf(u'[', end + 1);
        } else {
            // After an unclosed or overlong bracket the search resumes just behind its "[", so a
            // "[G]" inside the text already scanned is still found.
            at = text.indexOf(u'[', at + 1);
        }
    }
    return false;
}

bool holdsBracketedChord(QStringView line)
{
    return hasBracketTokens(line, 1, isChordOrNoChordToken);
}

bool hasBareTabBlock(const QStringList &lines)
{
    int run = 0;
    for (const QString &line : lines) {
        // Any other line, a blank one included, resets the count, so the four staffs must be
        // adjacent.
        run = isTabStaffLine(line) ? run + 1 : 0;
        if (run >= 4)
            return true;
    }
    return false;
}

QString envNameForLabel(QStringView label)
{
    // "chorus" is tested first, so "Pre-Chorus" and "Bridge / Chorus" both give "chorus". A label
    // with neither word, such as "Intro", falls back to "verse".
    const QString lower = toLowerText(label.toString());
    if (lower.contains(u"chorus"))
        return QStringLiteral("chorus");
    if (lower.contains(u"bridge"))
        return QStringLiteral("bridge");
    return QStringLiteral("verse");
}

// "^([A-Za-z][A-Za-z ]{0,30}?)\s*:\s*(.+)$": the field is what precedes the first colon
// without its trailing white space; the value is the rest after the white space that
// follows the colon, or the last white-space character when nothing else follows.
std::optional<OnSongMetadataLine> onSongMetadataLine(QStringView line)
{
    const qsizetype colon = line.indexOf(u':');
    if (colon < 1 || !isAsciiLetter(line[0]))
        return std::nullopt;
    qsizetype fieldEnd = colon;
    while (fieldEnd > 0 && isWhiteSpace(line[fieldEnd - 1]))
        --fieldEnd;
    // 31 is the pattern's first letter plus up to 30 more characters. The limit applies after the
    // white space before the colon is dropped.
    if (fieldEnd < 1 || fieldEnd > 31)
        return std::nullopt;
    for (qsizetype i = 1; i < fieldEnd; ++i) {
        if (!isAsciiLetter(line[i]) && line[i] != u' ')
            return std::nullopt;
    }
    const QStringView rest = line.mid(colon + 1);
    qsizetype skip = 0;
    while (skip < rest.size() && isWhiteSpace(rest[skip]))
        ++skip;
    if (skip == rest.size())
        skip = rest.size() - 1; // the value takes back the last white-space character
    // "Key:" leaves an empty rest, so `skip` became -1 and there is no value. "Key: " leaves one
    // space, `skip` goes from 1 back to 0 and the value is that space.
    if (skip < 0)
        return std::nullopt;
    const QStringView value = rest.mid(skip);
    for (QChar c : value) {
        if (isLineTerminator(c))
            return std::nullopt;
    }
    return OnSongMetadataLine{line.left(fieldEnd).toString(), value.toString()};
}
