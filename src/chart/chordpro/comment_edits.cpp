/*
 * Turns each comment edit into a plain line edit: the comment is rendered as one directive line
 * without a newline, and the line helpers work that into the text.
 */
#include "chart/chordpro/comment_edits.h"

#include "chart/chordpro/chart_line_edits.h"

QString insertComment(const QString &text, qsizetype offset, const CommentLine &comment)
{
    return insertLineBefore(text, offset, comment.directiveLine());
}

QString replaceCommentLine(const QString &text, const ChordProLineSpan &span, const CommentLine &comment)
{
    return replaceLine(text, span, comment.directiveLine());
}

QString deleteCommentLine(const QString &text, const ChordProLineSpan &span)
{
    return deleteLine(text, span);
}
