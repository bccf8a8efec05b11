#pragma once

#include "import/import_folder.h"
#include "records/song_details.h"

#include <QString>
#include <exception>
#include <optional>
#include <vector>

enum class BatchImportRowKind { newSong, duplicate, unreadable };

// "BatchImportRowKind." followed by the value's name.
QString toString(BatchImportRowKind kind);

// One scanned chart file of a folder import, as the review list shows it.
class BatchImportRow {
public:
    struct Fields {
        ImportFolderEntryPtr entry;
        bool isPdf = false;
        // What the file was recognised as: its format's label (`ChartFormat`) or "PDF"; empty for a
        // file that was never read as text.
        QString formatLabel;
        // A PDF or unreadable row has only a title and an artist.
        SongDetails details;
        BatchImportRowKind kind = BatchImportRowKind::newSong;
        // The artist of the library song this row duplicates.
        std::optional<QString> libraryArtist;
        // Why an unreadable row cannot be imported.
        std::optional<QString> skipReason;
        // The picture paired with the chart.
        ImportFolderEntryPtr artEntry;
    };

    explicit BatchImportRow(Fields fields) : m(std::move(fields)) {}

    const ImportFolderEntryPtr &entry() const { return m.entry; }
    QString fileName() const { return m.entry->name(); }
    bool isPdf() const { return m.isPdf; }
    const QString &formatLabel() const { return m.formatLabel; }
    const SongDetails &details() const { return m.details; }
    BatchImportRowKind kind() const { return m.kind; }
    const std::optional<QString> &libraryArtist() const { return m.libraryArtist; }
    const std::optional<QString> &skipReason() const { return m.skipReason; }
    const ImportFolderEntryPtr &artEntry() const { return m.artEntry; }

private:
    Fields m;
};

struct BatchImportScanResult {
    // In the order of the sorted chart files.
    std::vector<BatchImportRow> rows;
    bool folderHadEntries = false;
};

struct BatchImportFailure {
    QString title;
    std::exception_ptr error;
};

struct BatchImportCommitResult {
    int imported = 0;
    // In commit order.
    std::vector<BatchImportFailure> failures;
};
