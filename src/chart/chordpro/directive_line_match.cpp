/*
 * Matches one line of chart text against the forms "{name}" and "{name: value}". Both entry points
 * find the opening brace, settle where the name ends, and leave the rest of the line to
 * matchDirectiveTail. The views they return point into the caller's line and last only as long as
 * its text.
 */
#include "chart/chordpro/directive_line_match.h"

#include "common/text.h"

namespace {

bool isLineTerminator(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029;
}

bool isNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_';
}

qsizetype skipBlanks(QStringView line, qsizetype at)
{
    while (at < line.size() && isWhiteSpace(line[at]))
        ++at;
    return at;
}

// Position just after "{" and the blanks that follow it, or -1.
qsizetype afterOpeningBrace(QStringView line)
{
    const qsizetype brace = skipBlanks(line, 0);
    if (brace >= line.size() || line[brace] != u'{')
        return -1;
    return skipBlanks(line, brace + 1);
}

// From the blanks after the name: either "}" closes the line, or ":" and any single-line text
// up to the last "}" of the line, followed only by blanks.
std::optional<NamedDirectiveMatch> matchDirectiveTail(QStringView line, qsizetype afterName)
{
    const qsizetype at = skipBlanks(line, afterName);
    // The closing brace is sought from the end, so a value may hold braces itself: "{c: a}b}" has
    // the value " a}b".
    qsizetype close = line.size() - 1;
    while (close >= 0 && isWhiteSpace(line[close]))
        --close;
    // In "{title" the backward scan stops at 5 while at is 6, so no brace closes the name.
    if (close < at || line[close] != u'}')
        return std::nullopt;
    if (close == at)
        return NamedDirectiveMatch{false, QStringView()};
    if (line[at] != u':')
        return std::nullopt;
    const QStringView value = line.mid(at + 1, close - at - 1);
    for (QChar c : value) {
        if (isLineTerminator(c))
            return std::nullopt;
    }
    return NamedDirectiveMatch{true, value};
}

} // namespace

std::optional<NamedDirectiveMatch> matchNamedDirective(QStringView line, QStringView name)
{
    const qsizetype nameStart = afterOpeningBrace(line);
    // This compares a prefix only. For the name "title", "{titles}" passes here and fails in the
    // tail, where "s" is neither "}" nor ":".
    if (nameStart < 0 || name.isEmpty() || nameStart + name.size() > line.size() ||
        line.mid(nameStart, name.size()).compare(name, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return matchDirectiveTail(line, nameStart + name.size());
}

std::optional<QStringView> headerDirectiveName(QStringView line)
{
    const qsizetype nameStart = afterOpeningBrace(line);
    if (nameStart < 0)
        return std::nullopt;
    qsizetype nameEnd = nameStart;
    while (nameEnd < line.size() && isNameCharacter(line[nameEnd]))
        ++nameEnd;
    // A hyphen or digit ends the name scan early, and the tail then refuses the line: "{x-y: 1}"
    // gives none, not "x".
    if (nameEnd == nameStart || !matchDirectiveTail(line, nameEnd))
        return std::nullopt;
    return line.mid(nameStart, nameEnd - nameStart);
}
