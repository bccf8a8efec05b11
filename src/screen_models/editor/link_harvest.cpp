/*
 * Moves link directives found in a song's chart into the song's own link fields and words a
 * message about those that could not be moved. harvestReferenceDirectives replaces the chart text
 * first, then settles each link through harvestedOrKept and collects the conflicts.
 * linkHarvestMessage joins these with the invalid directives into one text.
 */
#include "screen_models/editor/link_harvest.h"

#include "common/text.h"
#include "import/reference_link_harvest.h"

namespace {

QString bracedList(const QStringList &names)
{
    QStringList braced;
    for (const QString &name : names)
        braced.append(u'{' + name + u'}');
    return braced.join(QStringLiteral(", "));
}

QString alreadyHas(const QString &directive)
{
    if (directive == u"x_spotify")
        return QStringLiteral("a Spotify link");
    if (directive == u"x_youtube")
        return QStringLiteral("a YouTube link");
    return QStringLiteral("an Audio URL");
}

} // namespace

HarvestedLink harvestedOrKept(const std::optional<QString> &current, const std::optional<QString> &harvested)
{
    // Without a harvested link the current one passes through untouched, blanks included.
    if (!harvested)
        return {current};
    const QString trimmed = current ? trimText(*current) : QString();
    // A current link that matches apart from outer spaces is replaced by the harvested form, which
    // drops the spaces and counts as no conflict.
    if (trimmed.isEmpty() || trimmed == *harvested)
        return {harvested};
    return {current, true};
}

std::optional<QString> linkHarvestMessage(const QStringList &invalid, const QStringList &conflicts)
{
    QStringList parts;
    if (!invalid.isEmpty())
        parts.append(QStringLiteral("Removed ") + bracedList(invalid) + QStringLiteral(" - that isn't a link."));
    // A single conflict names the link in the way: x_spotify alone gives "Removed {x_spotify} -
    // this song already has a Spotify link." Several share one general sentence.
    if (conflicts.size() == 1)
        parts.append(QStringLiteral("Removed ") + bracedList(conflicts) + QStringLiteral(" - this song already has ") +
                     alreadyHas(conflicts.first()) + u'.');
    else if (conflicts.size() > 1)
        parts.append(QStringLiteral("Removed ") + bracedList(conflicts) + QStringLiteral(" - this song already has those links."));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(u' ');
}

std::optional<QString> harvestReferenceDirectives(SongEditState &state)
{
    const ReferenceLinkHarvest harvest = harvestReferenceLinks(state.form.chordproBody);
    // An unchanged chart leaves the whole state alone, so setChartBody runs only when directives
    // were taken out.
    if (!harvest.changed())
        return std::nullopt;
    state.setChartBody(harvest.text());
    QStringList conflicts;
    // Settles one link in place. The directive name goes into the conflict list as given, and
    // alreadyHas matches on that same spelling, so the two must stay in step.
    const auto take = [&conflicts](std::optional<QString> &link, const std::optional<QString> &harvested,
                                   const QString &directive) {
        const HarvestedLink result = harvestedOrKept(link, harvested);
        link = result.value;
        if (result.conflict)
            conflicts.append(directive);
    };
    take(state.form.spotifyUrl, harvest.spotifyUrl(), QStringLiteral("x_spotify"));
    take(state.form.youtubeUrl, harvest.youtubeUrl(), QStringLiteral("x_youtube"));
    take(state.form.audioUrl, harvest.audioUrl(), QStringLiteral("x_audio"));
    return linkHarvestMessage(harvest.invalid(), conflicts);
}
