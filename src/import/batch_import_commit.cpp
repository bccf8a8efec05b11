#include "import/batch_import.h"

#include "art/song_art_store.h"
#include "common/errors.h"
#include "common/log.h"
#include "db/files/pdf_chart_store.h"
#include "import/chart_draft.h"
#include "import/convert/format_detection.h"
#include "import/pdf_import.h"
#include "import/pdf_no_text_layer_exception.h"
#include "repository/repositories.h"
#include "repository/song_repository.h"

#include <algorithm>

namespace {

bool isLinkOrEmpty(DetectedFormat format)
{
    return format == DetectedFormat::empty || format == DetectedFormat::spotifyLink
        || format == DetectedFormat::youtubeLink || format == DetectedFormat::youtubePlaylist;
}

std::vector<int> chosenIndices(const QSet<int> &chosen, const std::vector<BatchImportRow> &rows)
{
    std::vector<int> indices;
    for (const int index : chosen) {
        if (index >= 0 && std::size_t(index) < rows.size() && rows[std::size_t(index)].kind() != BatchImportRowKind::unreadable)
            indices.push_back(index);
    }
    std::sort(indices.begin(), indices.end());
    return indices;
}

} // namespace

FolderBatchImport::FolderBatchImport(Repositories &repositories, DirectoryProvider dataDirectory,
                                     const PdfChartTextExtractor &pdfText)
    : m_repositories(repositories), m_dataDirectory(std::move(dataDirectory)), m_pdfText(pdfText)
{
}

Task<BatchImportCommitResult> FolderBatchImport::commitBatchImport(QString bandId, QSet<int> chosen,
                                                                   BatchImportProgress onProgress,
                                                                   std::vector<BatchImportRow> rows, QString updatedBy)
{
    const std::vector<int> indices = chosenIndices(chosen, rows);
    const int total = int(indices.size());
    BatchImportCommitResult result;
    int done = 0;
    for (const int index : indices) {
        const BatchImportRow &row = rows[std::size_t(index)];
        std::optional<QString> songId;
        try {
            songId = co_await commitRow(bandId, row, updatedBy);
        } catch (...) {
            result.failures.push_back({row.title(), std::current_exception()});
        }
        if (songId) {
            if (row.artEntry())
                co_await attachArt(*songId, row);
            ++result.imported;
        }
        onProgress(++done, total);
    }
    co_return result;
}

Task<QString> FolderBatchImport::commitRow(const QString &bandId, const BatchImportRow &row, const QString &updatedBy)
{
    if (row.isPdf())
        co_return co_await commitPdfRow(bandId, row, updatedBy);
    NewSong song{
        .artist = row.artist(),
        .bandId = bandId,
        .title = row.title(),
        .updatedBy = updatedBy,
        .audioUrl = row.audioUrl(),
        .chordproBody = row.chordproBody(),
        .songKey = row.songKey(),
        .spotifyUrl = row.spotifyUrl(),
        .tempo = row.tempo(),
        .youtubeUrl = row.youtubeUrl(),
    };
    const Song created = co_await m_repositories.songs().create(std::move(song));
    co_return created.id();
}

Task<QString> FolderBatchImport::commitPdfRow(const QString &bandId, const BatchImportRow &row, const QString &updatedBy)
{
    const QByteArray bytes = co_await row.entry()->readBytes(pdfFileReadLimit);
    std::optional<QString> text;
    try {
        text = co_await m_pdfText.extractPdfChartText(bytes);
    } catch (const PdfNoTextLayerException &) {
        // Kept as a PDF chart below.
    }

    NewSong song{.artist = row.artist(), .bandId = bandId, .title = row.title(), .updatedBy = updatedBy};
    if (text) {
        const DetectedFormat format = detectFormat(*text);
        if (isLinkOrEmpty(format)) {
            song.chordproBody = QStringLiteral("{start_of_tab}\n") + *text + QStringLiteral("\n{end_of_tab}\n");
        } else {
            // The links harvested from the chart text go to the song, as for a text file.
            const SongDraft draft = buildChartDraft(format, *text);
            song.chordproBody = draft.chordproBody();
            song.spotifyUrl = draft.spotifyUrl();
            song.audioUrl = draft.audioUrl();
            song.youtubeUrl = draft.youtubeUrl();
        }
        const Song created = co_await m_repositories.songs().create(std::move(song));
        co_return created.id();
    }

    const Song created = co_await m_repositories.songs().create(std::move(song));
    PdfChartStore store(m_repositories.pdfCharts(), m_dataDirectory);
    std::exception_ptr failure;
    try {
        co_await store.attach(created.id(), bytes, row.fileName());
        co_await m_repositories.songs().setChartIsPdf(created.id(), updatedBy, true);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return created.id();

    // The song was made only to hold this PDF: it goes for good, with any file already
    // stored, rather than lingering in the trash as a half-made import.
    try {
        co_await store.remove(created.id());
    } catch (...) {
        // The purge below drops the row; the orphan sweep takes a file left behind.
    }
    try {
        co_await m_repositories.songs().purge(created.id());
    } catch (...) {
        logDebug(QStringLiteral("Folder import: couldn't remove the half-made song %1: %2")
                     .arg(created.id(), describeException(std::current_exception())));
    }
    std::rethrow_exception(failure);
}

Task<> FolderBatchImport::attachArt(const QString &songId, const BatchImportRow &row)
{
    try {
        const QByteArray bytes = co_await row.artEntry()->readBytes(pictureFileReadLimit);
        SongArtStore store(m_repositories.songArt(), m_dataDirectory);
        co_await store.attach(songId, bytes, row.artEntry()->name());
    } catch (...) {
        // A picture that cannot be kept leaves the song without art.
    }
}
