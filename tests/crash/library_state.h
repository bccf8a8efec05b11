#pragma once

#include "data/db/app_database.h"
#include "fakes/virtual_clock.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

// A library folder as the application finds it at a start: the database file beside the
// folders of per-song files.
struct LibraryFolder {
    QString path;

    QString databaseFile() const;
    // The data directory provider the application's stores use.
    std::function<Task<QString>()> directory() const;
    // Opens the library as the application does (the open sequence runs at the first unit).
    std::unique_ptr<AppDatabase> open(const Clock &clock) const;
};

// What a library holds, read back after a run.
struct LibraryState {
    QString integrity;
    // Every table's rows as text, ordered by their first column.
    std::map<QString, QStringList> rows;
    // The content of the file each PDF chart and art row names ("pdf_charts/<id>.pdf").
    std::map<QString, QByteArray> rowFiles;
    // Rows whose file is missing, or holds another number of bytes than the row says.
    QStringList rowsWithoutTheirFile;

    bool operator==(const LibraryState &other) const { return rows == other.rows && rowFiles == other.rowFiles; }
};

LibraryState readLibraryState(AppDatabase &database, const LibraryFolder &folder);

// The partial files a write left directly in the folder (".<name>.<uuid>.partial", and the journal
// SQLite may leave beside one), by name.
QStringList partialFilesIn(const QString &folder);
