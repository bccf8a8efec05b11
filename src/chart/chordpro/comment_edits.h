#pragma once

#include "chart/chordpro/chord_pro_spans.h"
#include "chart/chordpro/comment_line.h"

#include <QString>

// Comment edits: one comment line, written exactly as the chart writer writes it.

// Inserts the comment's line at the offset (the start of the line it goes before, or 0).
QString insertComment(const QString &text, qsizetype offset, const CommentLine &comment);

// Replaces the span's line by the comment's line.
QString replaceCommentLine(const QString &text, const ChordProLineSpan &span, const CommentLine &comment);

// Deletes the span's line with its newline.
QString deleteCommentLine(const QString &text, const ChordProLineSpan &span);
