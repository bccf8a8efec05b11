#pragma once

#include "chart/chordpro/chord_pro_spans.h"
#include "chart/chordpro/section.h"

#include <QString>
#include <optional>

// Section edits by the spans of parseChordProWithOffsets of the very text passed in. They are
// meant for explicit sections (kinds other than none); only the directive lines change.

// Rewrites the start line for the kind and label; a section without a start line is unchanged.
QString setSectionLabel(const QString &text, const ChordProSectionSpan &section, SectionKind kind,
                        const std::optional<QString> &label);

// Rewrites the end line (when there is one) and the start line for the kind and label.
QString retagSection(const QString &text, const ChordProSectionSpan &section, SectionKind kind,
                     const std::optional<QString> &label);

// Deletes the section's directive lines; its lines stay, outside any section.
QString removeSection(const QString &text, const ChordProSectionSpan &section);

// Moves the section's end so that it holds lineCount lines: growing takes in the lines that
// follow it. An index outside the line spans is an ArgumentError.
QString resizeSection(const QString &text, const Section &section, const ChordProSectionSpan &sectionSpan,
                      const QList<ChordProLineSpan> &lineSpans, qsizetype lineCount);

// Encloses count lines from line index first in a new section. An empty or out-of-range run of
// lines is an ArgumentError.
QString wrapLinesInSection(const QString &text, const QList<ChordProLineSpan> &lineSpans, qsizetype first,
                           qsizetype count, SectionKind kind, const std::optional<QString> &label);

// The index of the first section holding the line; the last section when none holds it; 0
// without sections.
qsizetype sectionIndexForLine(const QList<ChordProSectionSpan> &sectionSpans, qsizetype line);
