#include "screen_models/library/song_export.h"

#include "common/atomic_file.h"
#include "common/errors.h"
#include "common/text.h"
#include "data/art/song_art_store.h"
#include "data/files/pdf_chart_store.h"
#include "data/repository/first_value.h"
#include "data/repository/song_repository.h"
#include "print/export/export_filename.h"
#include "print/export/export_metadata.h"

#include <QDir>

namespace {

void writeExportFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    try {
        writeFileAtomically(QDir(folder).filePath(name), bytes);
    } catch (const StateError &error) {
        throw UserFacingException(QStringLiteral("Couldn't write \"%1\": %2").arg(name, error.message()));
    }
}

} // namespace

QString ExportNames::reserve(const QString &title, const QString &artist)
{
    QStringList parts;
    for (const QString &part : {title, artist}) {
        if (!trimText(part).isEmpty())
            parts << part;
    }
    const QString base = uniqueFilename(parts.join(QStringLiteral(" - ")), m_used, QString());
    m_used.insert(base);
    return base;
}

Task<SongExportResult> exportAllSongs(SongExportSources sources, QString bandId, QString folder)
{
    // Each task named before it is awaited: g++ 12 destroys temporaries of a co_await twice.
    Task<std::vector<Song>> songsRead = firstValue(sources.songs.watchAll(bandId));
    const std::vector<Song> songs = co_await songsRead;
    Task<QSet<QString>> pdfIdsRead = firstValue(sources.pdfCharts.watchAllSongIds());
    const QSet<QString> pdfIds = co_await pdfIdsRead;
    Task<QSet<QString>> artIdsRead = firstValue(sources.art.watchAllSongIds());
    const QSet<QString> artIds = co_await artIdsRead;
    PdfChartStore pdfCharts(sources.pdfCharts, sources.dataDirectory);
    SongArtStore art(sources.art, sources.dataDirectory);
    ExportNames names;
    SongExportResult result;
    for (const Song &song : songs) {
        std::optional<QByteArray> pdf;
        if (pdfIds.contains(song.id())) {
            Task<std::optional<QByteArray>> pdfRead = pdfCharts.bytesFor(song.id());
            pdf = co_await pdfRead;
        }
        const QString base = names.reserve(song.title(), song.artist());
        if (pdf)
            writeExportFile(folder, base + QStringLiteral(".pdf"), *pdf);
        else
            writeExportFile(folder, base + QStringLiteral(".cho"), mergeMetadataForExport(song).toUtf8());
        if (artIds.contains(song.id())) {
            std::optional<QByteArray> picture;
            try {
                Task<std::optional<QByteArray>> pictureRead = art.bytesFor(song.id());
                picture = co_await pictureRead;
            } catch (...) {
                // An unreadable picture is only a lost image.
            }
            if (picture)
                writeExportFile(folder, base + QStringLiteral(".jpg"), *picture);
            else
                ++result.lostImages;
        }
        ++result.songs;
    }
    co_return result;
}
