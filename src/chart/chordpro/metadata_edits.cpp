/*
 * Reads and rewrites single directives in the raw chart text, without building a song from it. The
 * text is split at "\n" into views, each line is tested against the directive pattern, and an edit
 * is made at the line's offset in a copy of the text. Edits that follow one another each start
 * from the previous result, so that the offsets are computed afresh.
 */
#include "chart/chordpro/metadata_edits.h"

#include "chart/chordpro/delegate_block.h"
#include "chart/chordpro/directive_line_match.h"
#include "chart/chordpro/directive_names.h"
#include "common/text.h"

#include <QStringList>
#include <limits>

namespace {

QList<QStringView> splitLines(const QString &text)
{
    return QStringView(text).split(u'\n');
}

// Offset of the first character of each line.
QList<qsizetype> lineStarts(const QList<QStringView> &lines)
{
    QList<qsizetype> starts;
    starts.reserve(lines.size());
    qsizetype offset = 0;
    for (QStringView line : lines) {
        starts.append(offset);
        // The extra 1 is the "\n" that split() took away: the lines of "ab\n\nc" start at 0, 3 and
        // 4.
        offset += line.size() + 1;
    }
    return starts;
}

bool isHeaderDirective(QStringView line)
{
    const std::optional<QStringView> name = headerDirectiveName(line);
    if (!name)
        return false;
    const QString canonical = canonicalDirectiveName(*name);
    // A delegate block's directives are a section's: a directive inserted after them would land in its notation.
    return !sectionKindOpenedBy(canonical) && !sectionKindEndedBy(canonical) && !delegateOpenedBy(canonical)
        && !delegateClosedBy(canonical);
}

} // namespace

std::optional<QString> directiveValue(const QString &text, const QString &name)
{
    // Overwritten by each later match, so the last line with a colon decides; a bare "{key}" after
    // "{key: G}" leaves "G".
    std::optional<QString> value;
    for (QStringView line : splitLines(text)) {
        const std::optional<NamedDirectiveMatch> match = matchNamedDirective(line, name);
        if (match && match->hasColon)
            value = trimText(match->value);
    }
    return value;
}

QString setMetadataDirective(const QString &text, const QString &name, const QString &value)
{
    const QString directive = u'{' + name + u':' + normalizeSingleLineText(value) + u'}';
    const QList<QStringView> lines = splitLines(text);
    const QList<qsizetype> starts = lineStarts(lines);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (matchNamedDirective(lines[i], name)) {
            QString out = text;
            return out.replace(starts[i], lines[i].size(), directive);
        }
    }
    // No line to replace: the new one goes before the first line that is no header directive. A
    // section start counts as such a line, so the directive stays above the first section.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!isHeaderDirective(lines[i])) {
            QString out = text;
            return out.insert(starts[i], directive + u'\n');
        }
    }
    return text + u'\n' + directive;
}

QString chartAuthoredContent(const QString &text)
{
    if (!text.contains(u'{'))
        return text;
    static const QStringView kPerformanceNames[] = {u"key", u"tempo", u"time", u"capo"};
    QStringList kept;
    for (QStringView line : splitLines(text)) {
        bool performance = false;
        for (QStringView name : kPerformanceNames)
            performance = performance || matchNamedDirective(line, name).has_value();
        if (!performance)
            kept.append(line.toString());
    }
    // Joining with the split character restores the breaks between the kept lines, so a dropped
    // line leaves no blank one behind.
    return kept.join(u'\n');
}

SongKeyAndTempo deriveSongKeyAndTempo(const QString &text, const std::optional<QString> &songKey,
                                      std::optional<int> songTempo)
{
    SongKeyAndTempo result{songKey, songTempo};
    // An empty value, as in "{key:}", does not hide the song's own key.
    if (const std::optional<QString> key = directiveValue(text, QStringLiteral("key")); key && !key->isEmpty())
        result.key = key;
    if (const std::optional<QString> tempoText = directiveValue(text, QStringLiteral("tempo"))) {
        // Read as 64 bits so that the range check sees the number before it is narrowed:
        // 3000000000 fails it and songTempo stays.
        const std::optional<qint64> tempo = parseIntText(*tempoText);
        // A value beyond the range of a tempo field is no usable tempo.
        if (tempo && *tempo >= std::numeric_limits<int>::min() && *tempo <= std::numeric_limits<int>::max())
            result.tempo = static_cast<int>(*tempo);
    }
    return result;
}

QString applyTempoResult(const QString &text, int bpm, const QString &currentTime, const QString &chosenTime)
{
    const QString withTempo = setMetadataDirective(text, QStringLiteral("tempo"), QString::number(bpm));
    if (chosenTime == currentTime)
        return withTempo;
    return setMetadataDirective(withTempo, QStringLiteral("time"), chosenTime);
}
