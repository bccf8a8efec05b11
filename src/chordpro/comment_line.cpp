/*
 * Writes a comment line back as a directive chosen by its style, using the long name: plain text x
 * gives {comment: x}, not {c: x}.
 */
#include "chordpro/comment_line.h"

QString CommentLine::directiveLine() const
{
    switch (m_style) {
    case CommentStyle::italic: return QStringLiteral("{comment_italic: ") + m_text + u'}';
    case CommentStyle::box: return QStringLiteral("{comment_box: ") + m_text + u'}';
    case CommentStyle::plain: break;
    }
    return QStringLiteral("{comment: ") + m_text + u'}';
}

LinePtr CommentLine::transpose(int) const
{
    // There is no chord to move, so the same object is shared.
    return shared_from_this();
}

void CommentLine::writeChordPro(QString &buffer) const
{
    buffer += directiveLine();
    buffer += u'\n';
}

QString CommentLine::toString() const
{
    return QStringLiteral("CommentLine(") + m_text + u')';
}
