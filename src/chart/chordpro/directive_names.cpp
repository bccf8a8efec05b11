#include "chart/chordpro/directive_names.h"

#include "chart/chordpro/directive_reference.h"
#include "chart/chordpro/small_hash_table.h"
#include "common/text.h"

#include <vector>

namespace {

struct Alias {
    QStringView shortName;
    QStringView canonical;
};

constexpr Alias kAliases[] = {
    {u"t", u"title"},           {u"st", u"subtitle"},       {u"c", u"comment"},
    {u"ci", u"comment_italic"}, {u"cb", u"comment_box"},    {u"soc", u"start_of_chorus"},
    {u"eoc", u"end_of_chorus"}, {u"sov", u"start_of_verse"}, {u"eov", u"end_of_verse"},
    {u"sob", u"start_of_bridge"}, {u"eob", u"end_of_bridge"}, {u"sot", u"start_of_tab"},
    {u"eot", u"end_of_tab"},    {u"sog", u"start_of_grid"}, {u"eog", u"end_of_grid"},
    {u"np", u"new_page"},       {u"npp", u"new_physical_page"},
};

bool hasNoUpperCase(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80 || (c >= u'A' && c <= u'Z'))
            return false;
    }
    return true;
}

std::optional<SectionKind> kindAfterPrefix(QStringView name, QStringView prefix)
{
    if (!name.startsWith(prefix))
        return std::nullopt;
    const QStringView word = name.mid(prefix.size());
    for (SectionKind kind : {SectionKind::verse, SectionKind::chorus, SectionKind::bridge, SectionKind::tab,
                             SectionKind::grid}) {
        if (word == sectionKindWord(kind))
            return kind;
    }
    return std::nullopt;
}

// Every name with a meaning: the directive reference's names and "meta".
const std::vector<KnownDirective> &knownDirectives()
{
    static const std::vector<KnownDirective> known = [] {
        std::vector<KnownDirective> list;
        const auto add = [&](const QString &name) {
            std::optional<CommentStyle> comment;
            if (name == u"comment")
                comment = CommentStyle::plain;
            else if (name == u"comment_italic")
                comment = CommentStyle::italic;
            else if (name == u"comment_box")
                comment = CommentStyle::box;
            list.push_back(KnownDirective{name, kindAfterPrefix(name, u"start_of_"), kindAfterPrefix(name, u"end_of_"),
                                          comment});
        };
        add(QStringLiteral("meta"));
        // Names over the table's own lasting texts, so that copies of them count no references.
        for (const ChordProDirectiveInfo &row : chordProDirectiveTable())
            add(QString::fromRawData(row.name.constData(), row.name.size()));
        return list;
    }();
    return known;
}

// Known directives by lower-case name, aliases included.
struct KnownDirectiveIndex {
    KnownDirectiveIndex()
    {
        for (const KnownDirective &known : knownDirectives())
            byName[known.name] = &known;
        for (const Alias &alias : kAliases) {
            for (const KnownDirective &known : knownDirectives()) {
                if (known.name == alias.canonical)
                    byName[alias.shortName] = &known;
            }
        }
    }

    SmallHashTable<QStringView, const KnownDirective *, ShortTextKey> byName;
};

// A lower-case name, an alias or a canonical name.
const KnownDirective *knownDirectiveOfLowerName(QStringView lower)
{
    static const KnownDirectiveIndex index;
    const KnownDirective *const *known = index.byName.find(lower);
    return known ? *known : nullptr;
}

struct CanonicalName {
    QString name;
    const KnownDirective *known;
};

// `trimmed`: a name without blanks around it.
CanonicalName canonicalNameOfTrimmed(QStringView trimmed)
{
    // Most names are written in lower case already: they are looked up as written (the table's
    // names are all lower case, so a name found needs no case mapping), and a name with a meaning
    // comes back as the one shared text of that name.
    if (const KnownDirective *known = knownDirectiveOfLowerName(trimmed))
        return {known->name, known};
    if (hasNoUpperCase(trimmed))
        return {trimmed.toString(), nullptr};
    QString lower = toLowerText(trimmed.toString());
    const KnownDirective *known = knownDirectiveOfLowerName(lower);
    return {known ? known->name : std::move(lower), known};
}

// The text between the braces of a trimmed whole-line directive, or none.
std::optional<QStringView> directiveBody(QStringView trimmedLine)
{
    if (trimmedLine.size() < 2 || trimmedLine.front() != u'{' || trimmedLine.back() != u'}')
        return std::nullopt;
    return trimmedLine.sliced(1, trimmedLine.size() - 2);
}

// A directive body's trimmed raw name (the text before the first colon) and where that colon
// is (-1 without one); none when the name is empty or holds a brace.
struct RawName {
    QStringView name;
    qsizetype colon;
};

std::optional<RawName> rawNameOfBody(QStringView body)
{
    qsizetype colon = 0;
    bool hasBrace = false;
    for (; colon < body.size() && body[colon] != u':'; ++colon)
        hasBrace = hasBrace || body[colon] == u'{' || body[colon] == u'}';
    const QStringView name = trimTextView(body.first(colon));
    if (name.isEmpty() || hasBrace)
        return std::nullopt;
    return RawName{name, colon < body.size() ? colon : -1};
}

} // namespace

QString canonicalDirectiveName(QStringView name)
{
    return canonicalNameOfTrimmed(trimTextView(name)).name;
}

const KnownDirective *knownDirective(QStringView canonicalName)
{
    const KnownDirective *known = knownDirectiveOfLowerName(canonicalName);
    // An alias is no canonical name.
    return known && ShortTextKey::equal(known->name, canonicalName) ? known : nullptr;
}

std::optional<QString> directiveRawName(QStringView trimmedLine)
{
    const std::optional<QStringView> body = directiveBody(trimmedLine);
    const std::optional<RawName> raw = body ? rawNameOfBody(*body) : std::nullopt;
    if (!raw)
        return std::nullopt;
    return raw->name.toString();
}

std::optional<DirectiveLine> parseDirectiveLine(QStringView line)
{
    // The parser's lines come trimmed: a line between braces has nothing to trim.
    const bool braced = line.startsWith(u'{') && line.endsWith(u'}');
    const std::optional<QStringView> body = directiveBody(braced ? line : trimTextView(line));
    const std::optional<RawName> raw = body ? rawNameOfBody(*body) : std::nullopt;
    if (!raw)
        return std::nullopt;
    CanonicalName canonical = canonicalNameOfTrimmed(raw->name);
    const QStringView value = raw->colon >= 0 ? trimTextView(body->sliced(raw->colon + 1)) : QStringView();
    // Made in the result from plain parts: a directive made aside and moved in would be written
    // in pieces and read back in other sizes, which stalls.
    std::optional<DirectiveLine> directive(std::in_place);
    directive->name = std::move(canonical.name);
    if (raw->colon >= 0)
        directive->value = value;
    directive->known = canonical.known;
    return directive;
}

std::optional<SectionKind> sectionKindOpenedBy(QStringView canonicalName)
{
    const KnownDirective *known = knownDirective(canonicalName);
    return known ? known->opens : std::nullopt;
}

std::optional<SectionKind> sectionKindEndedBy(QStringView canonicalName)
{
    const KnownDirective *known = knownDirective(canonicalName);
    return known ? known->ends : std::nullopt;
}

std::optional<CommentStyle> commentStyleOf(QStringView canonicalName)
{
    const KnownDirective *known = knownDirective(canonicalName);
    return known ? known->comment : std::nullopt;
}
