#pragma once

#include "chart/chordpro/chord_pro_spans.h"

#include <QString>

// The line primitives of the in-place edits. Offsets and spans must lie within the text (they
// come from parsing that very text); anything else is an ArgumentError. Inserted lines always
// end in a bare "\n".

// Inserts line + "\n" at the offset.
QString insertLineBefore(const QString &text, qsizetype offset, const QString &line);

// Inserts the line after the span's line, first adding the "\n" the last line may lack.
QString insertLineAfter(const QString &text, const ChordProLineSpan &span, const QString &line);

// Replaces the span's characters (a "\r" included, the "\n" kept) by the line.
QString replaceLine(const QString &text, const ChordProLineSpan &span, const QString &line);

// Removes the span's line with its "\n".
QString deleteLine(const QString &text, const ChordProLineSpan &span);
