/*
 * Builds a song's exported text from its ChordPro body and its record. The body is parsed once to
 * learn which directives it has, and the record only fills the gaps, so the chart's own values
 * win. The clipboard form puts a marker line before that same result.
 */
#include "print/export/export_metadata.h"

#include "chart/chordpro/chord_pro_parser.h"
#include "common/text.h"
#include "print/export/clipboard_export.h"

QString mergeMetadataForExport(const Song &song)
{
    const QMap<QString, QString> metadata = parseChordPro(song.chordproBody()).metadata();
    QString header;
    const auto add = [&](const QString &name, const std::optional<QString> &value) {
        if (!value || metadata.contains(name))
            return;
        const QString line = normalizeSingleLineText(*value);
        // A value that normalises to nothing writes no directive, so no empty "{key: }" appears.
        if (!line.isEmpty())
            header += u'{' + name + QStringLiteral(": ") + line + QStringLiteral("}\n");
    };
    add(QStringLiteral("title"), song.title());
    add(QStringLiteral("artist"), song.artist());
    add(QStringLiteral("key"), song.songKey());
    add(QStringLiteral("tempo"), song.tempo() ? std::optional(QString::number(*song.tempo())) : std::nullopt);
    add(QStringLiteral("x_spotify"), song.spotifyUrl());
    add(QStringLiteral("x_youtube"), song.youtubeUrl());
    add(QStringLiteral("x_audio"), song.audioUrl());
    // With nothing to add, the body goes out unchanged, without the blank line that otherwise
    // separates header and chart.
    if (header.isEmpty())
        return song.chordproBody();
    return header + u'\n' + song.chordproBody();
}

QString mergeMetadataForClipboardExport(const Song &song)
{
    return kClipboardExportMarker + u'\n' + mergeMetadataForExport(song);
}
