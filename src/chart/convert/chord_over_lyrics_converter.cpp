#include "chart/convert/chord_over_lyrics_converter.h"

#include "chart/chordpro/bracket_label.h"
#include "chart/chordpro/delegate_block.h"
#include "chart/chordpro/directive_names.h"
#include "chart/chordpro/section_start.h"
#include "chart/convert/chord_pro_output.h"
#include "chart/convert/line_classifiers.h"
#include "chart/convert/line_endings.h"
#include "common/text.h"

#include <algorithm>

namespace {

bool isBlank(QStringView line)
{
    return isWhiteSpaceOnly(line);
}

// Every token a chord, or every token a bracketed chord.
bool isChordLine(QStringView line)
{
    const QList<QStringView> tokens = whiteSpaceTokens(line);
    if (tokens.isEmpty())
        return false;
    bool allChords = true;
    bool allBracketed = true;
    for (QStringView token : tokens) {
        allChords = allChords && isChordOrNoChordToken(token);
        allBracketed = allBracketed && isBracketedChordToken(token);
        if (!allChords && !allBracketed)
            return false;
    }
    return true;
}

// "{sot}", "{start_of_grid: Solo}", "{start_of_tab label="Intro riff"}".
bool opensTabEnvironment(QStringView trimmedLine)
{
    const std::optional<SectionKind> kind = sectionKindOpenedByLine(trimmedLine);
    return kind == SectionKind::tab || kind == SectionKind::grid;
}

bool closesTabEnvironment(const QString &name)
{
    return name == u"eot" || name == u"end_of_tab" || name == u"eog" || name == u"end_of_grid";
}

// Number of consecutive tab staff lines from `start`.
qsizetype tabRunLength(const QStringList &lines, qsizetype start)
{
    qsizetype end = start;
    while (end < lines.size() && isTabStaffLine(lines[end]))
        ++end;
    return end - start;
}

constexpr qsizetype minimumTabBlock = 4;

// Columns as plain-text editors show them: a tab moves on to the next stop of every 8 columns.
constexpr qsizetype kTabStopColumns = 8;

qsizetype columnAfter(QChar c, qsizetype column)
{
    return c == u'\t' ? (column / kTabStopColumns + 1) * kTabStopColumns : column + 1;
}

// Past the bracketed group ("[|]", "[*fade out]") that a chord at `at` would fall inside: a chord
// goes before such a group or after it, never into it. Each "[" pairs with the next "]", as
// the chart's lyric lines read them.
qsizetype outsideBracketGroup(QStringView lyric, qsizetype at)
{
    for (qsizetype open = lyric.indexOf(u'['); open >= 0 && open < at;) {
        const qsizetype close = lyric.indexOf(u']', open + 1);
        if (close < 0)
            break;
        if (at <= close)
            return close + 1;
        open = lyric.indexOf(u'[', close + 1);
    }
    return at;
}

class ChordOverLyricsPass {
public:
    ChordOverLyricsPass(const QStringList &lines, qsizetype expectedSize) : lines_(lines) { out_.reserve(expectedSize); }

    QString run()
    {
        qsizetype i = 0;
        while (i < lines_.size())
            i = step(i);
        return out_.finish();
    }

private:
    qsizetype step(qsizetype i)
    {
        const QString &line = lines_[i];
        const QString trimmed = trimText(line);
        if (delegate_)
            return delegateLine(i, trimmed);
        if (const auto name = directiveNameOf(trimmed)) {
            // Inside a tab, the start of a delegate block is the tab's own text, as the chart reads it.
            const std::optional<SectionStart> start = inTab_ ? std::nullopt : sectionStartOfLine(trimmed);
            if (start && start->delegate)
                delegate_ = start->delegate;
            else if (opensTabEnvironment(trimmed))
                inTab_ = true;
            else if (closesTabEnvironment(*name))
                inTab_ = false;
            out_.line(trimmed);
            return i + 1;
        }
        if (inTab_) {
            out_.line(line);
            return i + 1;
        }
        if (const auto label = standaloneNonChordBracketLabel(trimmed))
            return sectionLabel(i, *label);
        if (trimmed.isEmpty()) {
            out_.closeSection();
            out_.line(QString());
            return i + 1;
        }
        if (const qsizetype run = tabRunLength(lines_, i); run >= minimumTabBlock) {
            emitTabBlock(QString(), i, run);
            return i + run;
        }
        if (isChordLine(line))
            return chordLine(i);
        out_.line(line);
        return i + 1;
    }

    // A delegate block's lines are copied as written, up to its end line.
    qsizetype delegateLine(qsizetype i, const QString &trimmed)
    {
        const auto name = directiveNameOf(trimmed);
        if (name && delegateClosedBy(canonicalDirectiveName(*name)) == *delegate_) {
            delegate_.reset();
            out_.line(trimmed);
        } else {
            out_.line(lines_[i]);
        }
        return i + 1;
    }

    // Blank lines between a label and what it labels are passed over: the label takes the lines
    // after them, a tab block included; before another label, they stay and the section is empty.
    qsizetype sectionLabel(qsizetype i, const QString &label)
    {
        qsizetype j = i + 1;
        while (j < lines_.size() && isBlank(lines_[j]))
            ++j;
        out_.closeSection();
        if (const qsizetype run = tabRunLength(lines_, j); run >= minimumTabBlock) {
            emitTabBlock(label, j, run);
            return j + run;
        }
        out_.openSection(label);
        const bool labelsLines = j < lines_.size() && !standaloneNonChordBracketLabel(trimText(lines_[j]));
        return labelsLines ? j : i + 1;
    }

    qsizetype chordLine(qsizetype i)
    {
        const QString &line = lines_[i];
        const bool hasLyric = i + 1 < lines_.size() && [&] {
            const QString next = trimText(lines_[i + 1]);
            // A lyric line with chords of its own keeps them: merging would double them.
            return !next.isEmpty() && !isChordLine(next) && !standaloneNonChordBracketLabel(next)
                && !isChordProDirectiveLine(next) && !holdsBracketedChord(next);
        }();
        if (hasLyric) {
            out_.line(mergeChordLineIntoLyric(line, lines_[i + 1]));
            return i + 2;
        }
        QStringList chords;
        for (QStringView token : whiteSpaceTokens(line))
            chords.append(bracketize(token));
        out_.line(chords.join(u' '));
        return i + 1;
    }

    void emitTabBlock(const QString &label, qsizetype start, qsizetype length)
    {
        out_.line(label.isEmpty() ? QStringLiteral("{start_of_tab}") : QStringLiteral("{start_of_tab: ") + label + u'}');
        for (qsizetype k = start; k < start + length; ++k)
            out_.line(lines_[k]);
        out_.line(QStringLiteral("{end_of_tab}"));
    }


    const QStringList &lines_;
    bool inTab_ = false;
    // The notation of the delegate block the walk is in.
    std::optional<QStringView> delegate_;
    ChordProOutput out_;
};

} // namespace

QString bracketize(QStringView token)
{
    if (token.startsWith(u'[') && token.endsWith(u']'))
        return token.toString();
    return u'[' + token.toString() + u']';
}

QString mergeChordLineIntoLyric(QStringView chordLine, QStringView lyric)
{
    QString merged;
    qsizetype p = 0;
    // The lyric character at lyricAt starts at lyricColumn.
    qsizetype lyricAt = 0;
    qsizetype lyricColumn = 0;
    qsizetype at = 0;
    qsizetype column = 0;
    bool anyChord = false;
    while (true) {
        while (at < chordLine.size() && isWhiteSpace(chordLine[at]))
            column = columnAfter(chordLine[at++], column);
        if (at == chordLine.size())
            break;
        const qsizetype start = at;
        const qsizetype startColumn = column;
        while (at < chordLine.size() && !isWhiteSpace(chordLine[at]))
            column = columnAfter(chordLine[at++], column);
        while (lyricAt < lyric.size() && lyricColumn < startColumn)
            lyricColumn = columnAfter(lyric[lyricAt++], lyricColumn);
        anyChord = true;
        const qsizetype insertAt = outsideBracketGroup(lyric, std::max(lyricAt, p));
        merged += lyric.mid(p, insertAt - p);
        merged += bracketize(chordLine.mid(start, at - start));
        p = insertAt;
    }
    if (!anyChord)
        return lyric.toString();
    merged += lyric.mid(p);
    return merged;
}

QString convertChordOverLyricsToChordPro(const QString &text)
{
    QStringList lines = linesWithUnixEndings(text);
    if (lines.last().isEmpty())
        lines.removeLast();
    // Brackets and section directives make the chart a little longer than the text.
    return ChordOverLyricsPass(lines, text.size() + text.size() / 4).run();
}
