#pragma once

#include "chart/chordpro/comment_style.h"
#include "chart/chordpro/section_kind.h"

#include <QString>
#include <QStringView>
#include <optional>

// The name trimmed, lower-cased and mapped through the alias table ("soc" to
// "start_of_chorus", "c" to "comment", ...); other names pass through lower-cased.
QString canonicalDirectiveName(QStringView name);

// The raw name of a whole-line directive: the trimmed line starts with "{" and ends with "}",
// and the text before the first ":" inside, trimmed, is non-empty and holds no brace.
std::optional<QString> directiveRawName(QStringView trimmedLine);

// A directive name the system reads: a name of the directive reference, or "meta". Every other
// name is written back as it stood.
struct KnownDirective {
    // The canonical name, one shared text.
    QString name;
    // The section kind a start name opens, or an end name ends.
    std::optional<SectionKind> opens;
    std::optional<SectionKind> ends;
    // The style of a comment directive.
    std::optional<CommentStyle> comment;
};

// The known directive of a canonical name, or null.
const KnownDirective *knownDirective(QStringView canonicalName);

// A whole-line directive: its canonical name and its value (the trimmed text after the first
// colon, none without a colon), a view into the line it was read from.
struct DirectiveLine {
    QString name;
    std::optional<QStringView> value;
    // What the system reads in the name; null for a name without a meaning.
    const KnownDirective *known = nullptr;
};

// The directive a chart line holds, or none when the line is no directive.
std::optional<DirectiveLine> parseDirectiveLine(QStringView line);

// The section kind a canonical start name opens ("start_of_verse" opens a verse).
std::optional<SectionKind> sectionKindOpenedBy(QStringView canonicalName);
// The section kind a canonical end name names ("end_of_verse" names a verse).
std::optional<SectionKind> sectionKindEndedBy(QStringView canonicalName);
// The style of a canonical comment directive name.
std::optional<CommentStyle> commentStyleOf(QStringView canonicalName);
