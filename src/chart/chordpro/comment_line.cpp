/*
 * Spells a comment as one ChordPro directive. The string form used by edits and the chart form
 * used by the writer both go through appendDirectiveLine, so they cannot drift apart; only
 * writeChordPro adds the newline.
 */
#include "chart/chordpro/comment_line.h"

#include "chart/chordpro/chart_text_writer.h"

QString CommentLine::directiveLine() const
{
    ChartTextWriter out;
    appendDirectiveLine(out);
    return out.take();
}

void CommentLine::appendDirectiveLine(ChartTextWriter &out) const
{
    switch (m_style) {
    case CommentStyle::italic: out += u"{comment_italic: "; break;
    case CommentStyle::box: out += u"{comment_box: "; break;
    case CommentStyle::plain: out += u"{comment: "; break;
    }
    out += m_text;
    out += u'}';
}

const Line *CommentLine::transpose(ChartTransposition &) const
{
    // A comment has no chords to move, so the line stays shared.
    return nullptr;
}

void CommentLine::writeChordPro(ChartTextWriter &out) const
{
    appendDirectiveLine(out);
    out += u'\n';
}

QString CommentLine::toString() const
{
    QString out = QStringLiteral("CommentLine(");
    out += m_text;
    out += u')';
    return out;
}
