/*
 * Brings a chart file into the editor's form. importChartFile reads the bytes under a limit chosen
 * by file name, and importFileBytes turns them into text, by PDF extraction or as UTF-8, and hands
 * that to the importer. Both hold the importer weakly while they wait and lock it again before
 * touching the form, so a page closed meanwhile ends the work. A failed read or conversion
 * restores the shared snapshot, and a picture found beside the file is staged only once the chart
 * has been dealt with.
 */
#include "screen_models/editor/song_file_import.h"

#include "chart/convert/chart_formats.h"
#include "common/async/fire_and_forget.h"
#include "common/log.h"
#include "import/art_stem_match.h"
#include "import/batch_import.h"
#include "import/io_import_folder.h"
#include "import/looks_binary.h"
#include "import/pdf_no_text_layer_exception.h"
#include "screen_models/editor/song_edit_import.h"

#include <QFileInfo>

namespace {

bool isSiblingArtExtension(const QString &extension)
{
    // Case-sensitive, so the extension must arrive in lower case and without its dot.
    return extension == u"jpg" || extension == u"jpeg" || extension == u"png" || extension == u"webp";
}

bool isPdfFileName(const QString &name)
{
    // The dot is part of the test, so a name that merely ends in the same letters doesn't count;
    // case is ignored.
    return name.endsWith(u'.' + kPdfChartExtension.toString(), Qt::CaseInsensitive);
}

// The form as it was before an abandoned import, shown again.
void putFormBack(SongEditImport &import, const SongFormSnapshot &snapshot, const std::function<void()> &changed)
{
    // False means the five restored fields already matched, and the page needs no refresh.
    if (import.state()->restoreFormIfChanged(snapshot))
        changed();
}

} // namespace

Task<QByteArray> readFileWithinLimit(QString path, qint64 limit)
{
    // Held in the coroutine's frame, so the entry outlives the read that is awaited from it.
    const IoImportFolderEntry file(path);
    Task<QByteArray> reading = file.readBytes(limit);
    co_return co_await reading;
}

qint64 importReadLimit(const QString &fileName)
{
    return isPdfFileName(fileName) ? FolderBatchImport::pdfFileReadLimit : FolderBatchImport::chartFileReadLimit;
}

Task<std::optional<StagedFile>> findSiblingArt(QString chartPath)
{
    // Artwork is optional: any failure here becomes "none" with a log line, and the chart import
    // goes on.
    try {
        const QFileInfo chart(chartPath);
        if (!chart.dir().exists())
            co_return std::nullopt;
        // The chart file has this key too, so the extension test in the loop is what keeps it from
        // matching itself. "Hymn.txt" and "hymn.png" share a key.
        const QString key = artStemKey(chart.fileName());
        IoImportFolder folder(chart.absolutePath());
        Task<ImportFolderListing> listing = folder.list();
        const ImportFolderListing files = co_await listing;
        for (const ImportFolderEntryPtr &entry : files.entries) {
            const QString name = entry->name();
            if (!isSiblingArtExtension(fileNameExtension(name)) || artStemKey(name) != key)
                continue;
            // The first match decides: if reading it fails, the catch below returns none and no
            // later entry is tried.
            Task<QByteArray> reading = entry->readBytes(FolderBatchImport::pictureFileReadLimit);
            QByteArray bytes = co_await reading;
            co_return StagedFile{std::move(bytes), name};
        }
    } catch (...) {
        logDebug(QStringLiteral("Song editor: no artwork beside the chart: ") + describeException(std::current_exception()));
    }
    co_return std::nullopt;
}

Task<> importFileBytes(std::weak_ptr<SongEditImport> weak, SongFileImportServices services, QByteArray bytes, QString name,
                       QString path, std::shared_ptr<const SongFormSnapshot> snapshot)
{
    std::optional<StagedFile> sibling;
    // With no path there is no folder to search, so the import runs without artwork.
    if (!path.isEmpty()) {
        Task<std::optional<StagedFile>> finding = findSiblingArt(path);
        sibling = co_await finding;
    }
    // Tests for staged artwork when called, not when the picture was found, so one the user chose
    // during the waits is kept. The staging isn't awaited.
    const auto stageSibling = [&](SongEditImport &import) {
        if (sibling && !import.state()->stagedArtwork)
            fireAndForget(stageSongArt(import.state(), services.art, sibling->name, sibling->bytes), QStringLiteral("song editor artwork"));
    };

    QString text;
    if (isPdfFileName(name)) {
        const StagedFile pdf{bytes, name};
        bool noTextLayer = false;
        // The outcome is only recorded in the handlers and acted on after the lock below, as the
        // page may have closed during the extraction.
        std::exception_ptr failure;
        try {
            // A page closed meanwhile stops the reading of the pages.
            Task<QString> extracting = services.extractPdfChartText(bytes, [weak] { return weak.expired(); });
            text = co_await extracting;
        } catch (const PdfNoTextLayerException &) {
            noTextLayer = true;
        } catch (...) {
            failure = std::current_exception();
        }
        const std::shared_ptr<SongEditImport> import = weak.lock();
        if (!import)
            co_return;
        if (noTextLayer) {
            import->keepUnreadablePdf(pdf, *snapshot);
            // The PDF itself is now the chart, so its picture is still wanted.
            stageSibling(*import);
            co_return;
        }
        if (failure) {
            logDebug(QStringLiteral("Song editor: PDF import failed: ") + describeException(failure));
            putFormBack(*import, *snapshot, services.art.changed);
            services.showMessage(QStringLiteral("Couldn't import \"%1\".").arg(name));
            co_return;
        }
        import->state()->convertedPdf = pdf;
    } else {
        // Decoding doesn't fail on bad bytes but puts replacement characters in their place, so
        // binary content has to be caught by the test on the text below.
        text = QString::fromUtf8(bytes);
        const std::shared_ptr<SongEditImport> import = weak.lock();
        if (!import)
            co_return;
        if (looksBinary(text)) {
            putFormBack(*import, *snapshot, services.art.changed);
            services.showMessage(QStringLiteral("Not a text file"));
            co_return;
        }
        import->state()->convertedPdf.reset();
    }
    // The locks above ended with their branches. Nothing waits between them and this one, so
    // convertedPdf already belongs to this text when it is applied.
    const std::shared_ptr<SongEditImport> import = weak.lock();
    if (!import)
        co_return;
    import->applyImport(text);
    stageSibling(*import);
}

Task<> importChartFile(std::weak_ptr<SongEditImport> weak, SongFileImportServices services, QString path,
                       std::shared_ptr<const SongFormSnapshot> snapshot)
{
    const QString name = QFileInfo(path).fileName();
    QByteArray bytes;
    std::exception_ptr failure;
    try {
        Task<QByteArray> reading = readFileWithinLimit(path, importReadLimit(name));
        bytes = co_await reading;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::shared_ptr<SongEditImport> import = weak.lock();
        if (!import)
            co_return;
        putFormBack(*import, *snapshot, services.art.changed);
        try {
            // Thrown again only to tell its type: a file over the limit gets a message, anything
            // else just a log line.
            std::rethrow_exception(failure);
        } catch (const ImportFileTooLarge &tooLarge) {
            services.showMessage(tooLarge.userMessage());
        } catch (...) {
            logDebug(QStringLiteral("SongEditScreen: _importFromUri read failed: ") + describeException(failure));
        }
        co_return;
    }
    // The importer is passed on weakly, so neither the read nor the conversion keeps it alive
    // after the page closes.
    Task<> importing = importFileBytes(weak, services, std::move(bytes), name, path, snapshot);
    co_await importing;
}
