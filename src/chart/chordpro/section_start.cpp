#include "chart/chordpro/section_start.h"

#include "chart/chordpro/delegate_block.h"
#include "common/text.h"

namespace {

constexpr QStringView kLabelAttribute = u"label=\"";

// The quoted value of the first label="..." attribute: at the start or after a blank, closed by
// a second quote.
std::optional<QStringView> labelAttribute(QStringView attributes)
{
    for (qsizetype at = attributes.indexOf(kLabelAttribute); at >= 0;
         at = attributes.indexOf(kLabelAttribute, at + 1)) {
        if (at > 0 && !isWhiteSpace(attributes[at - 1]))
            continue;
        const qsizetype open = at + kLabelAttribute.size();
        const qsizetype close = attributes.indexOf(u'"', open);
        if (close < 0)
            return std::nullopt;
        return attributes.mid(open, close - open);
    }
    return std::nullopt;
}

// A delegate block's start: "{start_of_abc}", "{start_of_abc: Reel}", "{start_of_abc label="Reel"}".
std::optional<SectionStart> delegateStart(QStringView name, std::optional<QStringView> attributes, bool afterColon)
{
    const std::optional<QStringView> delegate = delegateOpenedBy(name);
    if (!delegate)
        return std::nullopt;
    const bool labelled = attributes && (!afterColon || attributes->startsWith(kLabelAttribute));
    return SectionStart{SectionKind::tab, labelled ? labelAttribute(*attributes) : attributes, labelled, delegate};
}

} // namespace

std::optional<SectionStart> sectionStartOf(const DirectiveLine &directive, QStringView trimmedLine)
{
    if (const std::optional<SectionKind> kind = directive.known ? directive.known->opens : std::nullopt) {
        // The first unit is compared first: most labels are plain, and those cost no call.
        if (directive.value && directive.value->startsWith(u'l') && directive.value->startsWith(kLabelAttribute)) {
            if (std::optional<QStringView> label = labelAttribute(*directive.value))
                return SectionStart{*kind, label, true};
        }
        return SectionStart{*kind, directive.value, false};
    }
    // A name with a meaning is one word, which is then also the first word below.
    if (directive.known)
        return std::nullopt;
    if (std::optional<SectionStart> start = delegateStart(directive.name, directive.value, true))
        return start;
    // "{start_of_verse label="Verse 1"}": the name is the first word, cut at a blank.
    const QStringView body = trimTextView(trimmedLine.mid(1, trimmedLine.size() - 2));
    qsizetype wordEnd = 0;
    while (wordEnd < body.size() && body[wordEnd] != u':' && !isWhiteSpace(body[wordEnd]))
        ++wordEnd;
    if (wordEnd == 0 || wordEnd == body.size() || body[wordEnd] == u':')
        return std::nullopt;
    const QString name = canonicalDirectiveName(body.left(wordEnd));
    const QStringView attributes = trimTextView(body.mid(wordEnd));
    if (std::optional<SectionStart> start = delegateStart(name, attributes, false))
        return start;
    const std::optional<SectionKind> kind = sectionKindOpenedBy(name);
    if (!kind)
        return std::nullopt;
    return SectionStart{*kind, labelAttribute(attributes), true};
}

std::optional<SectionStart> sectionStartOfLine(QStringView trimmedLine)
{
    const std::optional<DirectiveLine> directive = parseDirectiveLine(trimmedLine);
    return directive ? sectionStartOf(*directive, trimmedLine) : std::nullopt;
}

std::optional<SectionKind> sectionKindOpenedByLine(QStringView trimmedLine)
{
    const std::optional<SectionStart> start = sectionStartOfLine(trimmedLine);
    return start ? std::optional(start->kind) : std::nullopt;
}
