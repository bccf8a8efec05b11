/*
 * Turns text of a known format into proposed song fields. buildChartDraft picks the path from the
 * format's entry: a link fills one link field, other text is converted to ChordPro, and formats
 * that read directives go on through draftFromChartBody for metadata and links.
 */
#include "import/chart_draft.h"

#include "chart/chordpro/chord_pro_parser.h"
#include "chart/convert/chart_formats.h"
#include "chart/spotify/spotify_links.h"
#include "chart/youtube/youtube_links.h"
#include "common/optional_value.h"
#include "common/text.h"
#include "import/reference_link_harvest.h"

namespace {

// A lone link fills its field in the form the link look-ups take; a playlist link stays as it is.
SongDraft linkDraft(DetectedFormat format, const QString &link)
{
    // If no look-up form can be made from the link, the trimmed link itself is kept, so the field
    // is filled either way.
    if (format == DetectedFormat::spotifyLink)
        return SongDraft({.details = {.spotifyUrl = spotifyOEmbedLookupUrl(link).value_or(link)}});
    if (format == DetectedFormat::youtubeLink)
        return SongDraft({.details = {.youtubeUrl = youtubeCanonicalUrl(link).value_or(link)}});
    return SongDraft({.details = {.youtubeUrl = link}});
}

} // namespace

bool isConfidentlyDetected(DetectedFormat format)
{
    return format != DetectedFormat::plainText && format != DetectedFormat::empty;
}

SongDraft draftFromChartBody(const QString &body)
{
    // Metadata is parsed from the body as given, while the stored body is the harvest's text, so
    // the two may differ.
    const QMap<QString, QString> metadata = parseChordPro(body).metadata();
    const ReferenceLinkHarvest harvest = harvestReferenceLinks(body, metadata);

    // Stays unset when the chart has no tempo directive.
    std::optional<qint64> tempo;
    if (const auto text = optionalValue(metadata, QStringLiteral("tempo")))
        tempo = parseIntText(*text);

    // A missing title becomes an empty string, for which the folder scan puts in the file's stem.
    // Without an artist directive, the subtitle serves as the artist.
    return SongDraft({.details = {
                          .title = metadata.value(QStringLiteral("title")),
                          .artist = optionalValue(metadata, QStringLiteral("artist")).value_or(metadata.value(QStringLiteral("subtitle"))),
                          .songKey = optionalValue(metadata, QStringLiteral("key")),
                          .tempo = tempo,
                          .chordproBody = harvest.text(),
                          .spotifyUrl = harvest.spotifyUrl(),
                          .audioUrl = harvest.audioUrl(),
                          .youtubeUrl = harvest.youtubeUrl(),
                      }});
}

SongDraft buildChartDraft(DetectedFormat format, const QString &text)
{
    const ChartFormat &chart = chartFormat(format);
    if (chart.isLink)
        return linkDraft(format, trimText(text));
    // A format without a converter gives an empty draft rather than an error.
    if (!chart.toChordPro)
        return SongDraft();
    const QString body = chart.toChordPro(text);
    // Formats that do not read directives propose a body only, leaving title and artist empty.
    return chart.readsDirectives ? draftFromChartBody(body) : SongDraft({.details = {.chordproBody = body}});
}
