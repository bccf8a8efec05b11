#pragma once

#include "chordpro/comment_style.h"
#include "chordpro/section_kind.h"

#include <QString>
#include <QStringView>
#include <optional>

// The name trimmed, lower-cased and mapped through the alias table ("soc" to
// "start_of_chorus", "c" to "comment", ...); other names pass through lower-cased.
QString canonicalDirectiveName(QStringView name);

// The raw name of a whole-line directive: the trimmed line starts with "{" and ends with "}",
// and the text before the first ":" inside, trimmed, is non-empty and holds no brace.
std::optional<QString> directiveRawName(QStringView trimmedLine);

// A whole-line directive: its canonical name and its value (the trimmed text after the first
// colon, none without a colon).
struct DirectiveLine {
    QString name;
    std::optional<QString> value;
};

// The directive a chart line holds, or none when the line is no directive.
std::optional<DirectiveLine> parseDirectiveLine(QStringView line);

// The section kind a canonical start name opens ("start_of_verse" opens a verse).
std::optional<SectionKind> sectionKindOpenedBy(QStringView canonicalName);
// The section kind a canonical end name names ("end_of_verse" names a verse).
std::optional<SectionKind> sectionKindEndedBy(QStringView canonicalName);
// The style of a canonical comment directive name.
std::optional<CommentStyle> commentStyleOf(QStringView canonicalName);
