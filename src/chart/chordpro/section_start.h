#pragma once

#include "chart/chordpro/directive_names.h"
#include "chart/chordpro/section_kind.h"

#include <QString>
#include <QStringView>
#include <optional>

// What a section start directive opens. Besides "{start_of_verse: Verse 1}", other ChordPro
// tools write the start with attributes: "{start_of_verse label="Verse 1"}",
// "{start_of_chorus: label="Refrain"}", "{start_of_grid 4x3}".
struct SectionStart {
    SectionKind kind = SectionKind::none;
    // The text after the colon, or the quoted value of a label="..." attribute; none for a start
    // without a colon and without that attribute.
    std::optional<QStringView> label;
    // Attributes follow the name: only the line as written keeps them all.
    bool hasAttributes = false;
    // The notation of a delegate block ("abc"), which opens a section of kind tab.
    std::optional<QStringView> delegate;
};

// The section that a directive line (its parse and its trimmed text) opens, or none; the label is
// a view into the line. A start
// name followed by a blank takes everything up to the closing brace as attributes, colons
// included; a value after the colon is read as attributes when it starts with label=".
std::optional<SectionStart> sectionStartOf(const DirectiveLine &directive, QStringView trimmedLine);

// What a trimmed chart line opens, in either form; none for any other line.
std::optional<SectionStart> sectionStartOfLine(QStringView trimmedLine);
std::optional<SectionKind> sectionKindOpenedByLine(QStringView trimmedLine);
