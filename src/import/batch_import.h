#pragma once

#include "common/async/task.h"
#include "data/files/song_scoped_file_store.h"
#include "data/repository/repositories.h"
#include "import/batch_import_row.h"

#include <QSet>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>

class Clock;
class PdfChartTextExtractor;

using BatchImportProgress = std::function<void(int done, int total)>;

// Imports a folder of chart files into a band in two passes: the scan reads and classifies
// every chart into a review row and writes nothing; the commit makes one song per chosen row,
// each with its PDF chart and its paired picture, whole or not at all.
class FolderBatchImport {
public:
    // The most bytes read of one file: a chart far beyond the chart limit is refused unread.
    static constexpr qint64 chartFileReadLimit = 1 << 20;
    static constexpr qint64 pdfFileReadLimit = qint64(256) << 20;
    static constexpr qint64 pictureFileReadLimit = qint64(64) << 20;
    // Prepared rows land together, in one transaction, up to this many or once the first of them
    // has waited this long: one durable write, and one word to the lists that watch the songs, per
    // landing rather than per song.
    static constexpr std::size_t rowsPerLanding = 100;
    static constexpr std::chrono::milliseconds landingInterval{200};

    // The data directory answers the root of the PDF chart and song art folders.
    FolderBatchImport(Repositories &repositories, DirectoryProvider dataDirectory, const PdfChartTextExtractor &pdfText,
                      const Clock &clock);

    // Rows in the order of the chart files' lower-cased names. Cancellation is checked between
    // files and keeps the rows made so far. A file that cannot be imported becomes an
    // unreadable row; only a failure to list the folder or to read the library fails the scan.
    Task<BatchImportScanResult> scanFolderForImport(QString bandId, std::shared_ptr<ImportFolder> folder,
                                                    std::function<bool()> isCancelled, BatchImportProgress onProgress);

    // Chosen indices out of range or of unreadable rows are ignored. Each row fails alone into
    // the failures; a picture that cannot be attached is skipped silently. A row's files are
    // written first, then its song with their rows, whole, so that a row interrupted anywhere
    // leaves no song behind (at most files that no row names, which the orphan sweep takes).
    Task<BatchImportCommitResult> commitBatchImport(QString bandId, QSet<int> chosen, BatchImportProgress onProgress,
                                                    std::vector<BatchImportRow> rows, QString updatedBy);

private:
    struct PreparedRow;

    // The row's song under a new id, with its files written; nothing of it is in the library yet.
    Task<NewSongWithFiles> prepareRow(const QString &bandId, const BatchImportRow &row, const QString &updatedBy);
    Task<> preparePdf(NewSongWithFiles &song, const BatchImportRow &row);
    Task<> prepareArt(NewSongWithFiles &song, const BatchImportRow &row);
    // Per row, in order: none when it landed, else why not; the files of a song that did not land go.
    Task<std::vector<std::exception_ptr>> land(std::vector<PreparedRow> rows);

    Repositories &m_repositories;
    DirectoryProvider m_dataDirectory;
    const PdfChartTextExtractor &m_pdfText;
    const Clock &m_clock;
};
