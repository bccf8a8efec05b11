#pragma once

#include "common/async/task.h"
#include "common/errors.h"
#include "import/import_folder.h"
#include "import/pdf_import.h"
#include "screen_models/editor/art_staging.h"
#include "screen_models/editor/song_edit_state.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class SongEditImport;

// The bytes of the file at the path. Its size is checked before anything is read: a file over
// the limit fails with ImportFileTooLarge unread; only regular files are read, never through a
// last-component link, and a file that grows past the limit while read fails too.
Task<QByteArray> readFileWithinLimit(QString path, qint64 limit);

// The read limit of a chart file by its name: PDFs have their own, every other chart the chart limit.
qint64 importReadLimit(const QString &fileName);

// A picture beside a chart file with the same name (trimmed, any case) and the extension jpg,
// jpeg, png or webp: the first match among the regular files directly in the chart's folder, in
// listing order, read under the picture limit. None when the folder is missing, nothing
// matches, or anything fails.
Task<std::optional<StagedFile>> findSiblingArt(QString chartPath);

struct SongFileImportServices {
    // A PDF's chart text; fails with PdfNoTextLayerException when it has none.
    PdfChartTextExtraction extractPdfChartText;
    std::function<void(const QString &message)> showMessage;
    ArtStagingServices art;
};

// Imports a chart file's contents into the page's form: a PDF by its text, or kept as the chart
// when it has none; other files as UTF-8 text, refused ("Not a text file") when binary. The
// form goes back to the snapshot when the import is abandoned; a picture beside the file
// becomes the artwork unless one is staged. `path` empty: the file's folder is unknown. Ends
// quietly once the page has closed; never fails.
Task<> importFileBytes(std::weak_ptr<SongEditImport> import, SongFileImportServices services, QByteArray bytes, QString name,
                       QString path, std::shared_ptr<const SongFormSnapshot> snapshot);

// Reads the chart file at the path under its limit and imports it (above). A file over its
// limit shows `"<name>" is too large to import.`; a file that cannot be read logs one line;
// in both the form goes back to the snapshot. Never fails.
Task<> importChartFile(std::weak_ptr<SongEditImport> import, SongFileImportServices services, QString path,
                       std::shared_ptr<const SongFormSnapshot> snapshot);
