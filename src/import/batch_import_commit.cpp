/*
 * Turns the chosen rows of a scanned folder into songs. commitBatchImport walks the rows in order,
 * has each one prepared (files written, the song only in memory) and passes them in groups to
 * land, which creates the songs together and removes the files of those that failed. Errors travel
 * as exception pointers beside their rows, so one bad row does not stop the others. Outcomes keep
 * the order of the rows, which is what ties them to titles and progress.
 */
#include "import/batch_import.h"

#include "chart/convert/chart_formats.h"
#include "chart/convert/format_detection.h"
#include "common/clock.h"
#include "common/errors.h"
#include "common/log.h"
#include "common/uuid.h"
#include "data/art/song_art_store.h"
#include "data/files/pdf_chart_store.h"
#include "import/chart_draft.h"
#include "import/pdf_import.h"
#include "import/pdf_no_text_layer_exception.h"

#include <algorithm>

namespace {

std::vector<int> chosenIndices(const QSet<int> &chosen, const std::vector<BatchImportRow> &rows)
{
    std::vector<int> indices;
    for (const int index : chosen) {
        // The sign is tested before the cast, which would turn a negative index into a huge one,
        // and the range before the row is touched.
        if (index >= 0 && std::size_t(index) < rows.size() && rows[std::size_t(index)].kind() != BatchImportRowKind::unreadable)
            indices.push_back(index);
    }
    // A QSet iterates in no fixed order; sorting makes the songs land in the order of the rows.
    std::sort(indices.begin(), indices.end());
    return indices;
}

} // namespace

// A chosen row made ready to land: its song with the files written for it, or why it cannot land.
struct FolderBatchImport::PreparedRow {
    QString title;
    // After preparation either this or failure is set, never both.
    std::optional<NewSongWithFiles> song;
    std::exception_ptr failure;
};

FolderBatchImport::FolderBatchImport(Repositories &repositories, DirectoryProvider dataDirectory,
                                     const PdfChartTextExtractor &pdfText, const Clock &clock)
    : m_repositories(repositories), m_dataDirectory(std::move(dataDirectory)), m_pdfText(pdfText), m_clock(clock)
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
    std::vector<PreparedRow> pending;
    qint64 firstPendingMicros = 0;
    for (std::size_t k = 0; k < indices.size(); ++k) {
        // The reference holds across suspensions because rows is a by-value parameter and lives in
        // the coroutine's frame.
        const BatchImportRow &row = rows[std::size_t(indices[k])];
        // The wait is timed from before the first row's preparation, so a first row that takes 200
        // ms or more lands alone.
        if (pending.empty())
            firstPendingMicros = m_clock.monotonicMicros();
        PreparedRow prepared{row.details().title, std::nullopt, nullptr};
        try {
            Task<NewSongWithFiles> preparing = prepareRow(bandId, row, updatedBy);
            prepared.song = co_await preparing;
        } catch (...) {
            prepared.failure = std::current_exception();
        }
        // A failed row joins the group too, so that its outcome and progress come in their turn.
        pending.push_back(std::move(prepared));

        const bool waitedLong = m_clock.monotonicMicros() - firstPendingMicros
                                >= std::chrono::duration_cast<std::chrono::microseconds>(landingInterval).count();
        // 250 quick rows land as 100, 100 and 50; rows of 80 ms each land in threes, at 240 ms.
        // The last index always lands, so nothing is left pending after the loop.
        if (pending.size() < rowsPerLanding && !waitedLong && k + 1 < indices.size())
            continue;
        // Taken before the rows are moved into land, since the failures below still need them.
        std::vector<QString> titles;
        for (const PreparedRow &landing : pending)
            titles.push_back(landing.title);
        // The exchange leaves pending empty, which restarts the timing with the next row.
        Task<std::vector<std::exception_ptr>> landing = land(std::exchange(pending, {}));
        const std::vector<std::exception_ptr> outcomes = co_await landing;
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            if (outcomes[i])
                result.failures.push_back({titles[i], outcomes[i]});
            else
                ++result.imported;
            // Failed rows count as done as well, so the count ends at total. The calls come in a
            // burst after each landing.
            onProgress(++done, total);
        }
    }
    co_return result;
}

Task<NewSongWithFiles> FolderBatchImport::prepareRow(const QString &bandId, const BatchImportRow &row, const QString &updatedBy)
{
    // The id is chosen here because the files are written under it before the song exists in the
    // library.
    NewSongWithFiles prepared{newUuid(), NewSong{.bandId = bandId, .updatedBy = updatedBy, .details = row.details()}, std::nullopt,
                              std::nullopt};
    // An error in the PDF step leaves this coroutine and fails the whole row, whereas prepareArt
    // swallows its own.
    if (row.isPdf()) {
        Task<> pdf = preparePdf(prepared, row);
        co_await pdf;
    }
    if (row.artEntry()) {
        Task<> art = prepareArt(prepared, row);
        co_await art;
    }
    co_return prepared;
}

Task<> FolderBatchImport::preparePdf(NewSongWithFiles &prepared, const BatchImportRow &row)
{
    const QByteArray bytes = co_await row.entry()->readBytes(pdfFileReadLimit);
    // Stays empty only when the PDF has no text layer; other extraction errors pass through and
    // fail the row.
    std::optional<QString> text;
    try {
        text = co_await m_pdfText.extractPdfChartText(bytes);
    } catch (const PdfNoTextLayerException &) {
        // Kept as a PDF chart below.
    }

    if (!text) {
        PdfChartStore store(m_repositories.pdfCharts(), m_dataDirectory);
        Task<NewSongFile> writing = store.writeFile(prepared.id, bytes, row.fileName());
        prepared.pdfChart = co_await writing;
        co_return;
    }
    // A text that holds no chart (blank, or a lone link) is kept whole.
    const DetectedFormat format = detectFormat(*text);
    if (format == DetectedFormat::empty || chartFormat(format).isLink) {
        // Only the body changes; the other details stay as the row gave them.
        prepared.song.details.chordproBody = asTabSection(*text);
        co_return;
    }
    // The chart and the links harvested from it go to the song, as for a text file; the title and
    // artist stay the row's, and key and tempo come from the chart's directives when it is created.
    SongDetails details = buildChartDraft(format, *text).details();
    details.title = row.details().title;
    details.artist = row.details().artist;
    details.songKey.reset();
    details.tempo.reset();
    // Replaces the details whole, so whatever must survive from the row has to be copied over
    // first, as the title and artist are.
    prepared.song.details = std::move(details);
}

Task<> FolderBatchImport::prepareArt(NewSongWithFiles &prepared, const BatchImportRow &row)
{
    try {
        const QByteArray bytes = co_await row.artEntry()->readBytes(pictureFileReadLimit);
        SongArtStore store(m_repositories.songArt(), m_dataDirectory);
        Task<NewSongFile> writing = store.writeFile(prepared.id, bytes, row.artEntry()->name());
        // Set only once the file is written, so an error at any earlier step leaves the song
        // without a picture entry.
        prepared.art = co_await writing;
    } catch (...) {
        // A picture that cannot be kept leaves the song without art.
    }
}

Task<std::vector<std::exception_ptr>> FolderBatchImport::land(std::vector<PreparedRow> rows)
{
    std::vector<NewSongWithFiles> songs;
    for (const PreparedRow &row : rows) {
        if (row.song)
            songs.push_back(*row.song);
    }
    std::vector<std::exception_ptr> created;
    try {
        Task<std::vector<std::exception_ptr>> creating = m_repositories.createSongsWithFiles(songs);
        // Read by position below, so it must hold one entry per song, in the order of songs.
        created = co_await creating;
    } catch (...) {
        // When the call fails as a whole, each song gets the same error, and the loop below works
        // as for single failures.
        created.assign(songs.size(), std::current_exception());
    }

    std::vector<std::exception_ptr> outcomes;
    // Counts through created, which has no entries for rows that failed to prepare. For rows A, B,
    // C with B unprepared, A takes created[0], B its own failure and C created[1].
    std::size_t next = 0;
    for (const PreparedRow &row : rows) {
        if (!row.song) {
            outcomes.push_back(row.failure);
            continue;
        }
        const std::exception_ptr failure = created[next++];
        outcomes.push_back(failure);
        if (!failure)
            continue;
        // No row names these files: they go now, or with the orphan sweep.
        try {
            if (row.song->pdfChart) {
                PdfChartStore store(m_repositories.pdfCharts(), m_dataDirectory);
                Task<> deleting = store.deleteFile(row.song->id);
                co_await deleting;
            }
            if (row.song->art) {
                SongArtStore store(m_repositories.songArt(), m_dataDirectory);
                Task<> deleting = store.deleteFile(row.song->id);
                co_await deleting;
            }
        } catch (...) {
            // Only logged: the outcome already carries the reason the song did not land, and a
            // failed clean-up must not replace it or stop the remaining rows.
            logDebug(QStringLiteral("Folder import: couldn't remove the files of %1: %2")
                         .arg(row.title, describeException(std::current_exception())));
        }
    }
    co_return outcomes;
}
