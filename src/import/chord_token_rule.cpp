/*
 * Tells chords from section labels by spelling alone. isLikelyChordToken strips white space and a
 * slash bass, skips the root, and requires the rest to be made wholly of quality parts;
 * nonChordBracketLabel checks the shape of a bracketed line first and then uses that test to turn
 * chords away.
 */
#include "import/chord_token_rule.h"

#include "common/text.h"

namespace {

bool isNoteLetter(QChar c)
{
    return c.unicode() >= u'A' && c.unicode() <= u'G';
}

bool isAccidental(QChar c)
{
    // The last two are the sharp and flat signs.
    return c == u'#' || c == u'b' || c == QChar(0x266F) || c == QChar(0x266D);
}

// A whole note: a letter A-G with an optional accidental.
bool isWholeNote(QStringView text)
{
    return (text.size() == 1 && isNoteLetter(text[0]))
        || (text.size() == 2 && isNoteLetter(text[0]) && isAccidental(text[1]));
}

bool startsWithAt(QStringView text, qsizetype at, QStringView word)
{
    return text.size() - at >= word.size() && text.mid(at, word.size()) == word;
}

// The quality is a sequence of chord suffix words and single suffix characters.
bool isChordQuality(QStringView quality)
{
    // Words are tried before single characters: in "maj7" the word "maj" is taken whole and then
    // "7". Taking "m" first would leave "aj7", which matches nothing.
    static const QStringView words[] = {u"min", u"maj", u"dim", u"aug", u"sus", u"add"};
    static const QStringView singles = u"mM0123456789#b()+-,\u00B0\u00F8";
    qsizetype at = 0;
    while (at < quality.size()) {
        bool matched = false;
        for (QStringView word : words) {
            if (startsWithAt(quality, at, word)) {
                at += word.size();
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        if (!singles.contains(quality[at]))
            return false;
        ++at;
    }
    // An empty quality also ends here, so a bare root such as "G" is a chord.
    return true;
}

} // namespace

bool isLikelyChordToken(QStringView token)
{
    qsizetype first = 0;
    while (first < token.size() && isWhiteSpace(token[first]))
        ++first;
    if (first == token.size() || !isNoteLetter(token[first]))
        return false;
    QString trimmed = trimText(token);
    if (trimmed.isEmpty() || !isNoteLetter(trimmed[0]))
        return false;
    // With the signs made plain, the root and quality tests below need only "#" and "b".
    trimmed.replace(QChar(0x266F), u'#').replace(QChar(0x266D), u'b');
    QStringView body(trimmed);
    const qsizetype slash = body.lastIndexOf(u'/');
    // Only a whole note after the last slash is cut off as a bass: "D/F#" leaves "D". In "G/" the
    // slash stays and fails the quality test.
    if (slash > 0 && slash < body.size() - 1 && isWholeNote(body.mid(slash + 1)))
        body = body.left(slash);
    // "Bb7" has a root of 2 characters and the quality "7"; "Bridge" has a root of 1, and "ridge"
    // is refused at its "r".
    const qsizetype rootLength = (body.size() > 1 && (body[1] == u'#' || body[1] == u'b')) ? 2 : 1;
    return isChordQuality(body.mid(rootLength));
}

std::optional<QString> nonChordBracketLabel(QStringView trimmedLine)
{
    const qsizetype n = trimmedLine.size();
    // Allows 1 to 80 characters between the brackets; the lower bound also makes the index
    // accesses here and below valid.
    if (n < 3 || n > 82 || trimmedLine[0] != u'[' || trimmedLine[n - 1] != u']')
        return std::nullopt;
    const QStringView inner = trimmedLine.mid(1, n - 2);
    const char16_t first = inner[0].unicode();
    if (!((first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z')))
        return std::nullopt;
    // A bracket inside means more than one token, as in "[A] x [B]", so the line is no label.
    for (QChar c : inner) {
        if (c == u'[' || c == u']' || c == u'|' || c == u'/')
            return std::nullopt;
    }
    const QString label = trimText(inner);
    const QString upper = toUpperText(label);
    // Compared in upper case, so "n.c." is turned away as well. "[Am]" gives nothing, while
    // "[Bridge]" gives "Bridge".
    if (label.isEmpty() || upper == u"N.C." || upper == u"NC" || isLikelyChordToken(label))
        return std::nullopt;
    return label;
}
