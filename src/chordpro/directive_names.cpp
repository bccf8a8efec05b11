/*
 * Reads whole-line directives such as {soc: Chorus 2} and sorts their names into section kinds and
 * comment styles. A line first loses its braces, is then split at its first colon, and has its
 * name checked before case and aliases are folded. The kind and style look-ups compare exact
 * canonical names, so a raw name must go through canonicalDirectiveName first. Text that does not
 * fit yields an empty optional.
 */
#include "chordpro/directive_names.h"

#include "common/text.h"

namespace {

struct Alias {
    QStringView shortName;
    QStringView canonical;
};

// No short name here exceeds three characters, and canonicalDirectiveName relies on that limit to
// skip the search; a longer alias needs the limit raised too.
constexpr Alias kAliases[] = {
    {u"t", u"title"},           {u"st", u"subtitle"},       {u"c", u"comment"},
    {u"ci", u"comment_italic"}, {u"cb", u"comment_box"},    {u"soc", u"start_of_chorus"},
    {u"eoc", u"end_of_chorus"}, {u"sov", u"start_of_verse"}, {u"eov", u"end_of_verse"},
    {u"sob", u"start_of_bridge"}, {u"eob", u"end_of_bridge"}, {u"sot", u"start_of_tab"},
    {u"eot", u"end_of_tab"},    {u"sog", u"start_of_grid"}, {u"eog", u"end_of_grid"},
    {u"np", u"new_page"},       {u"npp", u"new_physical_page"},
};

// Any character outside ASCII counts as possibly upper case, so such names take the full case
// mapping.
bool hasNoUpperCase(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80 || (c >= u'A' && c <= u'Z'))
            return false;
    }
    return true;
}

// The kind none is left out because no directive opens or ends an implicit section.
constexpr SectionKind kExplicitKinds[] = {SectionKind::verse, SectionKind::chorus, SectionKind::bridge,
                                          SectionKind::tab, SectionKind::grid};

// The rest of the name must equal a kind's word exactly, so "start_of_intro" gives none.
std::optional<SectionKind> kindAfterPrefix(QStringView name, QStringView prefix)
{
    if (!name.startsWith(prefix))
        return std::nullopt;
    const QStringView word = name.mid(prefix.size());
    for (SectionKind kind : kExplicitKinds) {
        if (word == sectionKindWord(kind))
            return kind;
    }
    return std::nullopt;
}

// The text between the braces of a trimmed whole-line directive, or none.
std::optional<QStringView> directiveBody(QStringView trimmedLine)
{
    // The size test comes first because front() and back() need a non-empty view.
    if (trimmedLine.size() < 2 || trimmedLine.front() != u'{' || trimmedLine.back() != u'}')
        return std::nullopt;
    return trimmedLine.mid(1, trimmedLine.size() - 2);
}

qsizetype firstColon(QStringView body)
{
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] == u':')
            return i;
    }
    return -1;
}

// A negative colon means that the whole body is the name.
std::optional<QStringView> rawNameOfBody(QStringView body, qsizetype colon)
{
    const QStringView name = trimTextView(colon < 0 ? body : body.left(colon));
    if (name.isEmpty())
        return std::nullopt;
    // A brace in the name means several groups on one line: "{a}{b}" has the body "a}{b" and is
    // refused. Braces after the colon are not checked, so "{c: a {b}}" keeps the value "a {b}".
    for (QChar c : name) {
        if (c == u'{' || c == u'}')
            return std::nullopt;
    }
    return name;
}

} // namespace

QString canonicalDirectiveName(QStringView name)
{
    const QStringView trimmed = trimTextView(name);
    // Most names are written in lower case already: copy them once, without case mapping.
    const QString lower = hasNoUpperCase(trimmed) ? trimmed.toString() : toLowerText(trimmed.toString());
    if (lower.size() <= 3) {
        for (const Alias &alias : kAliases) {
            if (lower == alias.shortName)
                return alias.canonical.toString();
        }
    }
    return lower;
}

std::optional<QString> directiveRawName(QStringView trimmedLine)
{
    // The line is not trimmed here, so a leading blank makes it no directive.
    const std::optional<QStringView> body = directiveBody(trimmedLine);
    if (!body)
        return std::nullopt;
    const std::optional<QStringView> name = rawNameOfBody(*body, firstColon(*body));
    if (!name)
        return std::nullopt;
    return name->toString();
}

std::optional<DirectiveLine> parseDirectiveLine(QStringView line)
{
    const std::optional<QStringView> body = directiveBody(trimTextView(line));
    if (!body)
        return std::nullopt;
    const qsizetype colon = firstColon(*body);
    const std::optional<QStringView> rawName = rawNameOfBody(*body, colon);
    if (!rawName)
        return std::nullopt;
    DirectiveLine directive{canonicalDirectiveName(*rawName), std::nullopt};
    // Later colons stay in the value. "{title:}" gives an empty value, while "{title}" gives none.
    if (colon >= 0)
        directive.value = trimText(body->mid(colon + 1));
    return directive;
}

std::optional<SectionKind> sectionKindOpenedBy(QStringView canonicalName)
{
    return kindAfterPrefix(canonicalName, u"start_of_");
}

std::optional<SectionKind> sectionKindEndedBy(QStringView canonicalName)
{
    return kindAfterPrefix(canonicalName, u"end_of_");
}

std::optional<CommentStyle> commentStyleOf(QStringView canonicalName)
{
    if (canonicalName == u"comment")
        return CommentStyle::plain;
    if (canonicalName == u"comment_italic")
        return CommentStyle::italic;
    if (canonicalName == u"comment_box")
        return CommentStyle::box;
    return std::nullopt;
}
