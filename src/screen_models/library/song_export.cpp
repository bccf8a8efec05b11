/*
 * Writes a band's songs out as separate files. exportAllSongs first reads the song list and the
 * ids that have a PDF or a picture, then takes the songs one by one: ExportNames gives the base
 * name, the stores give the bytes, and writeExportFile puts them in the folder. The set of used
 * names lives for one export, so names are unique within that run only.
 */
#include "screen_models/library/song_export.h"

#include "common/atomic_file.h"
#include "common/errors.h"
#include "common/partial_file_notes.h"
#include "common/text.h"
#include "data/art/song_art_store.h"
#include "data/files/pdf_chart_store.h"
#include "data/repository/first_value.h"
#include "data/repository/song_repository.h"
#include "print/export/export_filename.h"
#include "print/export/export_metadata.h"

#include <QDir>

namespace {

// The partial file is noted in the data directory first, so that one a kill leaves in the
// user's folder is removed at the next start.
void writeExportFile(const QString &dataDirectory, const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString target = QDir(folder).filePath(name);
    const QString partial = partialPathFor(target);
    try {
        // Noted before the first byte is written: a kill between the two steps then leaves a note
        // without a file, not a file nobody knows of.
        notePartialFile(dataDirectory, partial);
        writeFileAtomically(target, bytes, FileReaders::AsUmaskAllows, partial);
    } catch (const StateError &error) {
        dropPartialFileNote(dataDirectory, partial);
        // Failing to note the file is reported in the same way as failing to write it, with the
        // file name the user would look for.
        throw UserFacingException(QStringLiteral("Couldn't write \"%1\": %2").arg(name, error.message()));
    }
    dropPartialFileNote(dataDirectory, partial);
}

} // namespace

QString ExportNames::reserve(const QString &title, const QString &artist)
{
    QStringList parts;
    for (const QString &part : {title, artist}) {
        if (!trimText(part).isEmpty())
            parts << part;
    }
    // The names are reserved without an extension: two songs titled "Intro" with no artist become
    // "Intro" and "Intro (2)", whichever kind of file each one gets.
    const QString base = uniqueFilename(parts.join(QStringLiteral(" - ")), m_used, QString());
    m_used.insert(base);
    return base;
}

// The parameters are taken by value so that they live on while the task is suspended; the
// repositories behind the references in sources must outlive the task.
Task<SongExportResult> exportAllSongs(SongExportSources sources, QString bandId, QString folder)
{
    // Each task named before it is awaited: g++ 12 destroys temporaries of a co_await twice.
    Task<std::vector<Song>> songsRead = firstValue(sources.songs.watchAll(bandId));
    const std::vector<Song> songs = co_await songsRead;
    Task<QSet<QString>> pdfIdsRead = firstValue(sources.pdfCharts.watchAllSongIds());
    const QSet<QString> pdfIds = co_await pdfIdsRead;
    Task<QSet<QString>> artIdsRead = firstValue(sources.art.watchAllSongIds());
    const QSet<QString> artIds = co_await artIdsRead;
    const QString dataDirectory = co_await sources.dataDirectory();
    PdfChartStore pdfCharts(sources.pdfCharts, sources.dataDirectory);
    SongArtStore art(sources.art, sources.dataDirectory);
    ExportNames names;
    SongExportResult result;
    for (const Song &song : songs) {
        std::optional<QByteArray> pdf;
        // The id set spares a store read for songs without a PDF. If the read yields no bytes, pdf
        // stays empty and the song is written as ".cho" instead.
        if (pdfIds.contains(song.id())) {
            Task<std::optional<QByteArray>> pdfRead = pdfCharts.bytesFor(song.id());
            pdf = co_await pdfRead;
        }
        const QString base = names.reserve(song.title(), song.artist());
        if (pdf)
            writeExportFile(dataDirectory, folder, base + QStringLiteral(".pdf"), *pdf);
        else
            writeExportFile(dataDirectory, folder, base + QStringLiteral(".cho"), mergeMetadataForExport(song).toUtf8());
        if (artIds.contains(song.id())) {
            std::optional<QByteArray> picture;
            try {
                Task<std::optional<QByteArray>> pictureRead = art.bytesFor(song.id());
                picture = co_await pictureRead;
            } catch (...) {
                // An unreadable picture is only a lost image.
            }
            // The write stands outside the try: only a failed read counts as a lost image, while a
            // failed write ends the export.
            if (picture)
                writeExportFile(dataDirectory, folder, base + QStringLiteral(".jpg"), *picture);
            else
                ++result.lostImages;
        }
        ++result.songs;
    }
    co_return result;
}
