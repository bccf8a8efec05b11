/*
 * Checks how a song record's fields are written as ChordPro directives in front of its chart.
 * Fields the chart already sets are skipped, the rest form a block closed by an empty line, and
 * the chart body follows unchanged. The clipboard form puts a marker line ahead of that block, and
 * isOwnClipboardExport has to recognise the result, so the two functions must agree on the marker.
 */
#include "print/export/clipboard_export.h"
#include "print/export/export_metadata.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// A nullopt key or tempo means the record has no such value, which differs from a tempo of 0: that
// one is exported.
Song song(const QString &chart, const QString &title, const QString &artist, std::optional<QString> key,
          std::optional<qint64> tempo)
{
    Song::Fields fields;
    fields.id = QStringLiteral("s1");
    fields.details.title = title;
    fields.details.artist = artist;
    fields.details.songKey = std::move(key);
    fields.details.tempo = tempo;
    fields.details.chordproBody = chart;
    return Song(fields);
}

} // namespace

TEST(ExportMetadata, AddsTheRecordFieldsTheChartLacks)
{
    struct Case {
        const char *name;
        Song song;
        QString exported;
    };
    // The key here is an optional holding an empty string, not nullopt, and still no {key} line is
    // expected. The empty youtubeUrl is likewise left out.
    Song withLinks = song(QStringLiteral("la\n"), QString(), QString(), QString(), std::nullopt)
                         .copyWith(SongChanges{.spotifyUrl = QStringLiteral("https://open.spotify.com/track/1a2b3c"),
                                               .audioUrl = QStringLiteral("https://example.com/a.mp3"),
                                               .youtubeUrl = QStringLiteral("")});
    // In the complete chart the record's differing values are ignored, and {t:} counts as a title.
    // {artist} without a value does not count, so a filled one is added while the original line
    // stays. In the last case line breaks become spaces and the ends are trimmed; otherwise the
    // title would put a real {start_of_chorus} line into the export. The artist, a lone tab, is
    // reduced to nothing and dropped.
    const Case cases[] = {
        {"the example", song(QStringLiteral("{title: Blue}\n[E]la"), QStringLiteral("Blue"), QString(), QStringLiteral("E"), 96),
         QStringLiteral("{key: E}\n{tempo: 96}\n\n{title: Blue}\n[E]la")},
        {"a complete chart is unchanged",
         song(QStringLiteral("{t: Blue}\n{artist: X}\n{key: E}\n{tempo: 96}\nla"), QStringLiteral("Other"),
              QStringLiteral("Y"), QStringLiteral("G"), 120),
         QStringLiteral("{t: Blue}\n{artist: X}\n{key: E}\n{tempo: 96}\nla")},
        {"meta directives count, valueless directives do not",
         song(QStringLiteral("{meta: title Blue}\n{artist}\nla"), QStringLiteral("Blue"), QStringLiteral("Cables"),
              std::nullopt, std::nullopt),
         QStringLiteral("{artist: Cables}\n\n{meta: title Blue}\n{artist}\nla")},
        {"links in order, empty ones left out", withLinks,
         QStringLiteral("{x_spotify: https://open.spotify.com/track/1a2b3c}\n{x_audio: https://example.com/a.mp3}\n\nla\n")},
        {"values are reduced to one line",
         song(QStringLiteral("la"), QStringLiteral("Blue\n{start_of_chorus}\r\n"), QStringLiteral("\t"), QStringLiteral("E\n"), 0),
         QStringLiteral("{title: Blue {start_of_chorus}}\n{key: E}\n{tempo: 0}\n\nla")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mergeMetadataForExport(c.song), c.exported) << c.name;
}

TEST(ExportMetadata, ClipboardExportStartsWithItsMarker)
{
    const Song blue = song(QStringLiteral("[E]la"), QStringLiteral("Blue"), QString(), std::nullopt, std::nullopt);
    const QString copied = mergeMetadataForClipboardExport(blue);
    EXPECT_EQ(copied, QStringLiteral("# StageQuire chart-view clipboard export\n{title: Blue}\n\n[E]la"));
    EXPECT_TRUE(isOwnClipboardExport(copied));
}
