/*
 * Finds chords and directives in chart text, for suggestion lists and for help at a caret.
 * chartChordSuggestions() and chordAtCaret() share suggestionOf(), so both accept a bracket run by
 * the same test. The ranked chords of the chart serve as input to matchChordSuggestions(), which
 * filters them and adds standard chords. Ranges in the results are offsets into the whole text,
 * not into a line.
 */
#include "screen_models/editor/chord_suggestions.h"

#include "chart/chordpro/directive_names.h"
#include "chart/chords/chord_quality.h"
#include "chart/chords/pitch_class.h"
#include "common/text.h"

#include <QHash>
#include <algorithm>

namespace {

// The chord of a token when it has a root and a quality the vocabulary knows.
std::optional<ChordSuggestion> suggestionOf(QStringView token)
{
    Chord chord = Chord::parse(trimTextView(token));
    if (chord.isRawText())
        return std::nullopt;
    std::optional<QString> quality = normalizeQuality(chord.quality());
    if (!quality)
        return std::nullopt;
    return ChordSuggestion{std::move(chord), std::move(*quality)};
}

bool isRootLetter(QChar c)
{
    return (c >= u'A' && c <= u'G') || (c >= u'a' && c <= u'g');
}

bool isAccidental(QChar c)
{
    return c == u'#' || c == u'b' || c == u'♯' || c == u'♭';
}

} // namespace

std::vector<ChordSuggestion> chartChordSuggestions(QStringView chart)
{
    struct Counted {
        ChordSuggestion suggestion;
        int count;
    };
    std::vector<Counted> counted;
    // Holds positions in counted rather than pointers, which would dangle when the vector grows.
    QHash<QString, std::size_t> indexByText;
    const qsizetype length = chart.size();
    qsizetype from = 0;
    // Runs of "[", at least one character that is neither "]" nor a line break, then "]".
    while (from < length) {
        const qsizetype open = chart.indexOf(u'[', from);
        if (open < 0)
            break;
        qsizetype close = open + 1;
        while (close < length && chart[close] != u']' && chart[close] != u'\n')
            ++close;
        if (close >= length || chart[close] != u']' || close == open + 1) {
            // Only the "[" is skipped, so a later one gets its own try: in "[x" followed by a new
            // line with "[Am]", the second run is still found.
            from = open + 1;
            continue;
        }
        from = close + 1;
        std::optional<ChordSuggestion> suggestion = suggestionOf(chart.mid(open + 1, close - open - 1));
        if (!suggestion)
            continue;
        const QString text = suggestion->text();
        const auto it = indexByText.constFind(text);
        if (it != indexByText.cend()) {
            ++counted[*it].count;
            continue;
        }
        // The size before the push is the position the new entry will take.
        indexByText.insert(text, counted.size());
        // Parsed again from its display text, so the kept chord is spelled as the key.
        counted.push_back({*suggestionOf(text), 1});
    }
    std::stable_sort(counted.begin(), counted.end(), [](const Counted &a, const Counted &b) { return a.count > b.count; });
    std::vector<ChordSuggestion> result;
    result.reserve(counted.size());
    for (Counted &entry : counted)
        result.push_back(std::move(entry.suggestion));
    return result;
}

std::vector<ChordSuggestion> matchChordSuggestions(QStringView typed, const std::vector<ChordSuggestion> &chartChords)
{
    if (typed.isEmpty() || typed.contains(u'/') || !isRootLetter(typed[0]))
        return {};
    for (QChar c : typed) {
        if (isWhiteSpace(c))
            return {};
    }
    // For "abm" the "b" is an accidental, leaving "m" as the start of the quality; for "am" the
    // root is "A" alone.
    const bool hasAccidental = typed.size() > 1 && isAccidental(typed[1]);
    const QString root = typed[0].toUpper() + normalizeAccidentals(typed.mid(1, hasAccidental ? 1 : 0));
    // Lower-cased like the texts it is compared with, so typing "AM" also finds a chart's "Am".
    const QString prefix = toLowerText(root + normalizeAccidentals(typed.mid(hasAccidental ? 2 : 1)));

    std::vector<ChordSuggestion> result;
    QStringList taken;
    for (const ChordSuggestion &chord : chartChords) {
        const QString text = chord.text();
        if (toLowerText(text).startsWith(prefix)) {
            result.push_back(chord);
            taken.append(text);
        }
    }
    for (const QString &quality : canonicalQualities()) {
        // A quality without a preferred spelling falls back to the bare root.
        Chord chord = Chord::parse(QString(root + preferredQualitySpelling(quality).value_or(QString())));
        const QString text = chord.text();
        // Chart chords went into taken first, so a standard chord with the same text is not listed
        // twice.
        if (!toLowerText(text).startsWith(prefix) || taken.contains(text))
            continue;
        taken.append(text);
        result.push_back({std::move(chord), quality});
    }
    return result;
}

std::optional<CompletionHelpRange> chordProDirectiveAtCaret(QStringView text, qsizetype caret)
{
    if (caret < 0 || caret > text.size())
        return std::nullopt;
    // Caret 0 needs its own case because lastIndexOf() reads a start of -1 as the last character.
    // When no break is found, -1 + 1 gives 0, the start of the text.
    const qsizetype lineStart = caret == 0 ? 0 : text.lastIndexOf(u'\n', caret - 1) + 1;
    qsizetype lineEnd = text.indexOf(u'\n', caret);
    if (lineEnd < 0)
        lineEnd = text.size();
    const QStringView line = text.mid(lineStart, lineEnd - lineStart);
    const std::optional<QString> name = directiveRawName(trimTextView(line));
    if (!name)
        return std::nullopt;
    // The braces are looked up in the untrimmed line, which keeps indentation out of the range.
    const qsizetype start = lineStart + line.indexOf(u'{');
    const qsizetype end = lineStart + line.lastIndexOf(u'}') + 1;
    if (caret < start || caret > end)
        return std::nullopt;
    std::optional<ChordProDirectiveInfo> row = chordProDirectiveInfo(*name);
    if (!row)
        return std::nullopt;
    return CompletionHelpRange{start, end, {std::move(*row)}};
}

std::optional<CompletionHelpRange> chordAtCaret(QStringView text, qsizetype caret)
{
    if (caret < 0 || caret > text.size())
        return std::nullopt;
    const qsizetype before = std::max<qsizetype>(caret - 1, 0);
    const qsizetype open = text.lastIndexOf(u'[', before);
    if (open < 0)
        return std::nullopt;
    // A "]" between the bracket and the caret means the run has already ended. For "[Am]", caret 3
    // looks at "Am" and goes on, while caret 4 looks at "Am]" and stops.
    if (open < before && text.mid(open + 1, before - open).contains(u']'))
        return std::nullopt;
    const qsizetype close = text.indexOf(u']', caret);
    if (close < 0 || close <= open)
        return std::nullopt;
    const QStringView inside = text.mid(open + 1, close - open - 1);
    // The search for "]" runs over the whole text, so a match on another line has to be refused
    // here.
    if (inside.contains(u'\n'))
        return std::nullopt;
    std::optional<ChordSuggestion> chord = suggestionOf(inside);
    if (!chord)
        return std::nullopt;
    return CompletionHelpRange{open, close + 1, {std::move(*chord)}};
}
