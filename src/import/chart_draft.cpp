#include "import/chart_draft.h"

#include "chart/chordpro/chord_pro_parser.h"
#include "chart/convert/chord_over_lyrics_converter.h"
#include "chart/convert/chord_sheet_converter.h"
#include "chart/convert/lyrics_page_converter.h"
#include "chart/convert/on_song_converter.h"
#include "chart/convert/page_furniture.h"
#include "chart/spotify/spotify_links.h"
#include "chart/youtube/youtube_links.h"
#include "common/optional_value.h"
#include "common/text.h"
#include "import/reference_link_harvest.h"

bool isConfidentlyDetected(DetectedFormat format)
{
    return format != DetectedFormat::plainText && format != DetectedFormat::empty;
}

SongDraft draftFromChartBody(const QString &body)
{
    const QMap<QString, QString> metadata = parseChordPro(body).metadata();
    const ReferenceLinkHarvest harvest = harvestReferenceLinks(body, metadata);

    std::optional<qint64> tempo;
    if (const auto text = optionalValue(metadata, QStringLiteral("tempo")))
        tempo = parseIntText(*text);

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
    switch (format) {
    case DetectedFormat::chordPro:
        return draftFromChartBody(convertChordOverLyricsToChordPro(text));
    case DetectedFormat::onSong:
        return draftFromChartBody(convertOnSongToChordPro(text));
    case DetectedFormat::genius: return SongDraft({.details = {.chordproBody = convertGeniusToChordPro(stripPageFurniture(text))}});
    case DetectedFormat::ultimateGuitar:
        return draftFromChartBody(convertChordSheetToChordPro(text));
    case DetectedFormat::spotifyLink: {
        const QString link = trimText(text);
        return SongDraft({.details = {.spotifyUrl = spotifyOEmbedLookupUrl(link).value_or(link)}});
    }
    case DetectedFormat::youtubeLink: {
        const QString link = trimText(text);
        return SongDraft({.details = {.youtubeUrl = youtubeCanonicalUrl(link).value_or(link)}});
    }
    case DetectedFormat::youtubePlaylist: return SongDraft({.details = {.youtubeUrl = trimText(text)}});
    case DetectedFormat::plainText:
        return SongDraft({.details = {.chordproBody = QStringLiteral("{start_of_tab}\n") + stripPageFurniture(text) +
                                                      QStringLiteral("\n{end_of_tab}\n")}});
    case DetectedFormat::empty:
        break;
    }
    return SongDraft();
}
