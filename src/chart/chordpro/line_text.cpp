/*
 * Reduces chart content to its words, either from a parsed line, by its concrete type, or from raw
 * text, by cutting out brackets.
 */
#include "chart/chordpro/line_text.h"

#include "chart/chordpro/comment_line.h"
#include "chart/chordpro/lyric_line.h"
#include "chart/chordpro/tab_line.h"
#include "common/text.h"

QString lineText(const Line &line)
{
    if (const auto *lyric = dynamic_cast<const LyricLine *>(&line)) {
        QString text;
        for (const ChordSegment &segment : lyric->segments())
            text += segment.text();
        return text;
    }
    if (const auto *comment = dynamic_cast<const CommentLine *>(&line))
        return comment->text().toString();
    if (const auto *tab = dynamic_cast<const TabLine *>(&line))
        return tab->text().toString();
    return QString();
}

QString stripChordBrackets(QStringView text)
{
    QString spaced;
    spaced.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A "[" with no "]" after it is kept as ordinary text, so "A[b" stays whole.
        const qsizetype close = text[i] == u'[' ? text.indexOf(u']', i + 1) : -1;
        if (close >= 0) {
            // The blank keeps neighbours apart: "one[G]two" becomes "one two".
            spaced += u' ';
            i = close;
        } else {
            spaced += text[i];
        }
    }
    // A second pass is needed because removed brackets leave new runs of blanks: "Oh [G] my" has
    // three in a row by now and ends as "Oh my".
    QString collapsed;
    collapsed.reserve(spaced.size());
    for (qsizetype i = 0; i < spaced.size(); ++i) {
        if (!isWhiteSpace(spaced[i])) {
            collapsed += spaced[i];
            continue;
        }
        collapsed += u' ';
        while (i + 1 < spaced.size() && isWhiteSpace(spaced[i + 1]))
            ++i;
    }
    return trimText(collapsed);
}
