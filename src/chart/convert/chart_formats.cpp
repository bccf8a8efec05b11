/*
 * Keeps one table of format rows, built on first use, from which labels, file extensions and
 * converters are all read. chartFormat() indexes it by enum value, chartFormats() exposes it as a
 * span and chartFileExtensions() flattens its extension lists. Converters are plain function
 * pointers, null for links and blank text, so a caller must check before calling one.
 */
#include "chart/convert/chart_formats.h"

#include "chart/convert/chord_over_lyrics_converter.h"
#include "chart/convert/chord_sheet_converter.h"
#include "chart/convert/lyrics_page_converter.h"
#include "chart/convert/on_song_converter.h"
#include "chart/convert/page_furniture.h"

#include <array>

namespace {

using FormatRows = std::array<ChartFormat, kDetectedFormatCount>;

// Page furniture is cut before conversion. The Ultimate Guitar row needs no such wrapper, since
// its converter makes the cut itself after saving the title line.
QString lyricsPageToChordPro(const QString &text)
{
    return convertGeniusToChordPro(stripPageFurniture(text));
}

QString plainTextToChordPro(const QString &text)
{
    return asTabSection(stripPageFurniture(text));
}

// Rows must stand in enum order, because chartFormat() uses the kind as an index. Too few rows
// would still compile, leaving default-filled ones at the end.
FormatRows buildFormatRows()
{
    const QString plainText = QStringLiteral("Plain text");
    return {{
        {.kind = DetectedFormat::chordPro,
         .label = QStringLiteral("ChordPro"),
         .choiceLabel = QStringLiteral("ChordPro"),
         .extensions = {QStringLiteral("cho"), QStringLiteral("chopro"), QStringLiteral("chordpro"), QStringLiteral("crd"),
                        QStringLiteral("pro")},
         .toChordPro = convertChordOverLyricsToChordPro,
         .readsDirectives = true},
        {.kind = DetectedFormat::onSong,
         .label = QStringLiteral("OnSong"),
         .choiceLabel = QStringLiteral("OnSong"),
         .extensions = {QStringLiteral("onsong")},
         .isForeign = true,
         .toChordPro = convertOnSongToChordPro,
         .readsDirectives = true},
        {.kind = DetectedFormat::genius,
         .label = QStringLiteral("Genius"),
         .choiceLabel = QStringLiteral("Genius lyrics"),
         .isForeign = true,
         .toChordPro = lyricsPageToChordPro},
        {.kind = DetectedFormat::ultimateGuitar,
         .label = QStringLiteral("Ultimate Guitar"),
         .choiceLabel = QStringLiteral("Ultimate Guitar"),
         .isForeign = true,
         .toChordPro = convertChordSheetToChordPro,
         .readsDirectives = true},
        {.kind = DetectedFormat::spotifyLink, .label = plainText, .isLink = true},
        {.kind = DetectedFormat::youtubeLink, .label = plainText, .isLink = true},
        {.kind = DetectedFormat::youtubePlaylist, .label = plainText, .isLink = true},
        {.kind = DetectedFormat::plainText,
         .label = plainText,
         .choiceLabel = plainText,
         .extensions = {QStringLiteral("txt")},
         .toChordPro = plainTextToChordPro},
        {.kind = DetectedFormat::empty, .label = plainText},
    }};
}

const FormatRows &formatRows()
{
    static const FormatRows rows = buildFormatRows();
    return rows;
}

} // namespace

const ChartFormat &chartFormat(DetectedFormat kind)
{
    const ChartFormat &row = formatRows()[std::size_t(kind)];
    // Catches a row out of enum order, in builds where Qt's assertions are enabled.
    Q_ASSERT(row.kind == kind);
    return row;
}

std::span<const ChartFormat> chartFormats()
{
    return formatRows();
}

const QStringList &chartFileExtensions()
{
    static const QStringList extensions = [] {
        QStringList all;
        for (const ChartFormat &row : formatRows())
            all += row.extensions;
        // PDF has no row of its own, so it is added by hand after "cho", "chopro", "chordpro",
        // "crd", "pro", "onsong" and "txt".
        all += kPdfChartExtension.toString();
        return all;
    }();
    return extensions;
}

QString asTabSection(const QString &text)
{
    // The newline before the end directive is added even if the text already ends with one, which
    // then leaves a blank line there.
    return QStringLiteral("{start_of_tab}\n") + text + QStringLiteral("\n{end_of_tab}\n");
}
