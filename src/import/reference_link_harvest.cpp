/*
 * Takes the link directives out of a chart and returns their validated values beside the remaining
 * text. The values come from the metadata map, while a separate scan removes the lines, tracking
 * tab sections and delegate blocks as it goes. A link that fails validation still loses its line
 * and is reported by name.
 */
#include "import/reference_link_harvest.h"

#include "chart/chordpro/chord_pro_parser.h"
#include "chart/chordpro/delegate_block.h"
#include "chart/chordpro/directive_names.h"
#include "chart/chordpro/section_start.h"
#include "chart/convert/line_classifiers.h"
#include "common/optional_value.h"
#include "common/text.h"
#include "import/reference_link_validation.h"

namespace {

const QString spotifyName = QStringLiteral("x_spotify");
const QString youtubeName = QStringLiteral("x_youtube");
const QString audioName = QStringLiteral("x_audio");

bool isLinkDirectiveName(const QString &name)
{
    return name == spotifyName || name == youtubeName || name == audioName;
}

// Drops the link directive lines outside tab sections and delegate blocks, which keep their
// text verbatim.
QString withoutLinkLines(const QString &text, bool *changed)
{
    const QStringList lines = text.split(u'\n');
    QStringList kept;
    kept.reserve(lines.size());
    bool inTab = false;
    // The delegate block now open. While it is set, every line is kept and only the directive that
    // closes this same block has an effect.
    std::optional<QStringView> delegate;
    *changed = false;
    for (const QString &line : lines) {
        const auto name = directiveNameOf(trimTextView(line));
        if (delegate) {
            kept.append(line);
            if (name && delegateClosedBy(canonicalDirectiveName(*name)) == *delegate)
                delegate.reset();
            continue;
        }
        if (name && isLinkDirectiveName(*name) && !inTab) {
            *changed = true;
            continue;
        }
        // The line is kept before it is looked at as a section start or end, so those directives
        // stay in the text.
        kept.append(line);
        if (!name)
            continue;
        const std::optional<SectionStart> start = sectionStartOfLine(trimTextView(line));
        // Inside a tab section a delegate start is plain content and opens nothing; otherwise the
        // scan would wait for its end and miss the end of the tab.
        if (start && start->delegate && !inTab)
            delegate = start->delegate;
        else if (start && start->kind == SectionKind::tab)
            inTab = true;
        else if (canonicalDirectiveName(*name) == u"end_of_tab")
            inTab = false;
    }
    return *changed ? kept.join(u'\n') : text;
}

} // namespace

ReferenceLinkHarvest harvestReferenceLinks(const QString &text, const std::optional<QMap<QString, QString>> &metadata)
{
    // Spares the parse for charts that cannot hold a link directive; the result then reports no
    // change.
    if (!text.contains(u"x_") && !text.contains(u"X_"))
        return ReferenceLinkHarvest({.text = text});

    const QMap<QString, QString> values = metadata ? *metadata : parseChordPro(text).metadata();
    ReferenceLinkHarvest::Fields fields;
    fields.spotifyUrl = validatedSpotifyLink(optionalValue(values, spotifyName));
    fields.youtubeUrl = validatedYoutubeLink(optionalValue(values, youtubeName));
    fields.audioUrl = validatedAudioLink(optionalValue(values, audioName));
    fields.text = withoutLinkLines(text, &fields.changed);

    // The pairs hold references, so they are read before fields is moved into the result. Their
    // order sets the order of the invalid names.
    const std::pair<const QString &, const std::optional<QString> &> checks[] = {
        {spotifyName, fields.spotifyUrl}, {youtubeName, fields.youtubeUrl}, {audioName, fields.audioUrl}};
    for (const auto &[name, validated] : checks) {
        const auto raw = optionalValue(values, name);
        // A missing or blank value is no error; only one that was there and failed is named.
        if (!validated && raw && !isWhiteSpaceOnly(*raw))
            fields.invalid.append(name);
    }
    return ReferenceLinkHarvest(std::move(fields));
}
