#pragma once

#include "data/art/song_art_store.h"
#include "data/files/pdf_chart_store.h"
#include "data/files/sqlite_pdf_chart_repository.h"
#include "data/files/sqlite_song_art_repository.h"
#include "data/snapshot/snapshot_tables.h"

#include <QStringList>
#include <functional>

class AppDatabase;
class Clock;

// What a restore leaves behind: the safety copy of the library as it was, and whether the
// restored file rows came without their files.
struct LibraryRestoreResult {
    QString safetyCopyPath;
    bool filePayloadsMissing = false;
};

// Hears each stage of a backup or restore as it begins (some on the database worker);
// throwing from it fails the operation there, as a crash would stop it.
using SnapshotStageProbe = std::function<void(const QString &stage)>;

// Library snapshots: SQLite copies of the library file (with the songs' PDF and art files
// embedded, or only the synced tables), and the restore of one after a safety copy.
// A snapshot is written beside its target and renamed over it only when complete (the partial
// file noted in the data directory while it is written: common/partial_file_notes.h); a snapshot
// being restored is checked as outside input, and the copy rolls back at its first bad row.
class LibrarySnapshotService {
public:
    LibrarySnapshotService(AppDatabase &database, const Clock &clock, DirectoryProvider dataDirectory,
                           DirectoryProvider databasePath, SnapshotStageProbe probe = {});

    // Writes a full snapshot at the path with the listed tables emptied.
    Task<> backupTo(QString path, QStringList excludeTables = {});
    Task<> backupCloudScopeTo(QString path);
    QString suggestedBackupFilename() const;

    // All or nothing: the embedded files are staged first (a file that a restored row names and
    // that can't be written, on a full disk say, fails the restore there), the tables replaced in
    // one transaction, then the files moved in; a restore stopped after its commit is finished by
    // finishInterruptedRestore.
    Task<LibraryRestoreResult> restoreFrom(QString path, QStringList tables = snapshotTables::library());
    Task<LibraryRestoreResult> restoreCloudScopeFrom(QString path);
    // Moves in the files of a restore whose tables committed, or drops those of one that did not;
    // start-up runs it once the library is open.
    Task<> finishInterruptedRestore();

    // Device settings that stay this device's own across a restore.
    static QStringList preservedDeviceSettingKeys();
    // The setting present while a committed restore's files wait staged.
    static const QString &stagedFilesKey();

    // Where the files of one embedded kind lie.
    struct FileTarget {
        QString kind;
        QString table;
        QString folder;
        QString extension;
    };

private:
    Task<std::vector<FileTarget>> fileTargets();
    Task<> moveStagedFiles(std::vector<FileTarget> targets);
    void probe(const QString &stage) const;

    AppDatabase &m_database;
    const Clock &m_clock;
    DirectoryProvider m_dataDirectory;
    DirectoryProvider m_databasePath;
    SnapshotStageProbe m_probe;
    SqlitePdfChartRepository m_pdfCharts;
    SqliteSongArtRepository m_songArt;
    PdfChartStore m_pdfChartStore;
    SongArtStore m_songArtStore;
};
