/*
 * Gives a comment style its text form; a value outside the three enumerators yields a null
 * QString.
 */
#include "chart/chordpro/comment_style.h"

QString toString(CommentStyle style)
{
    switch (style) {
    case CommentStyle::plain: return QStringLiteral("CommentStyle.plain");
    case CommentStyle::italic: return QStringLiteral("CommentStyle.italic");
    case CommentStyle::box: return QStringLiteral("CommentStyle.box");
    }
    return QString();
}
