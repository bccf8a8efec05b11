#pragma once

#include "common/async/task.h"
#include "db/files/song_scoped_file_store.h"
#include "import/batch_import_row.h"

#include <QSet>
#include <functional>
#include <memory>

class PdfChartTextExtractor;
class Repositories;

using BatchImportProgress = std::function<void(int done, int total)>;

// Imports a folder of chart files into a band in two passes: the scan reads and classifies
// every chart into a review row and writes nothing; the commit makes one song per chosen row,
// song by song, with its PDF chart and its paired picture.
class FolderBatchImport {
public:
    // The most bytes read of one file: a chart far beyond the chart limit is refused unread.
    static constexpr qint64 chartFileReadLimit = 1 << 20;
    static constexpr qint64 pdfFileReadLimit = qint64(256) << 20;
    static constexpr qint64 pictureFileReadLimit = qint64(64) << 20;

    // The data directory answers the root of the PDF chart and song art folders.
    FolderBatchImport(Repositories &repositories, DirectoryProvider dataDirectory, const PdfChartTextExtractor &pdfText);

    // Rows in the order of the chart files' lower-cased names. Cancellation is checked between
    // files and keeps the rows made so far. A file that cannot be imported becomes an
    // unreadable row; only a failure to list the folder or to read the library fails the scan.
    Task<BatchImportScanResult> scanFolderForImport(QString bandId, std::shared_ptr<ImportFolder> folder,
                                                    std::function<bool()> isCancelled, BatchImportProgress onProgress);

    // Chosen indices out of range or of unreadable rows are ignored. Each row fails alone into
    // the failures; a picture that cannot be attached is skipped silently.
    Task<BatchImportCommitResult> commitBatchImport(QString bandId, QSet<int> chosen, BatchImportProgress onProgress,
                                                    std::vector<BatchImportRow> rows, QString updatedBy);

private:
    Task<QString> commitRow(const QString &bandId, const BatchImportRow &row, const QString &updatedBy);
    Task<QString> commitPdfRow(const QString &bandId, const BatchImportRow &row, const QString &updatedBy);
    Task<> attachArt(const QString &songId, const BatchImportRow &row);

    Repositories &m_repositories;
    DirectoryProvider m_dataDirectory;
    const PdfChartTextExtractor &m_pdfText;
};
