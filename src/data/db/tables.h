#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One column of a library table as it is declared.
struct ColumnSchema {
    enum class Type { Text, Integer };

    QString name;
    Type type = Type::Text;
    bool notNull = true;
    QString defaultLiteral; // empty: no default
    bool boolean = false;   // INTEGER limited to 0 and 1 by a CHECK
    bool time = false;      // INTEGER whole seconds since the epoch, UTC
    QStringList choices;    // TEXT holding an enumeration by name: the names it may hold

    // name, type, NULL or NOT NULL, DEFAULT, CHECK.
    QString definition() const;
    // The row record's name for the column: the column name in camel case.
    QString rowField() const;
    // An insert must supply it: NOT NULL without a default, or an enumeration.
    bool required() const;
};

// One library table: its name, its columns in order, its primary key, and the names of
// its row record and partial row.
struct TableSchema {
    QString name;
    std::vector<ColumnSchema> columns;
    QString primaryKey;
    QString rowName;
    QString patchName;

    const ColumnSchema &column(const QString &columnName) const;
    // The index of the column whose row field is given; throws ArgumentError when there is none.
    std::size_t fieldIndex(const QString &rowField) const;
    // "id, band_id, ..." in column order.
    QString columnList() const;
    QString createStatement() const;
};

// A secondary index of the library, and its first column.
struct IndexSchema {
    QString name;
    QString table;
    QString column;
    QString createStatement;
};

// The library schema, table by table, in schema order.
namespace tables {
const TableSchema &bands();
const TableSchema &memberships();
const TableSchema &songs();
const TableSchema &setlists();
const TableSchema &notes();
const TableSchema &localAudioRefs();
const TableSchema &pdfCharts();
const TableSchema &songArt();
const TableSchema &spotifyOEmbedCache();
const TableSchema &settings();
const IndexSchema &idxNotesSong();
// The songs still to push, by band and time of change: a sync's count of them after every commit
// and its pick of the next ones read the few index entries, not every row with its chart (the
// flag is a column too, as SQLite reads a partial index's condition from the row otherwise).
const IndexSchema &idxSongsPending();

// The ten tables in schema order (what creation, snapshots and restores walk).
const std::vector<const TableSchema *> &all();
// The table of that name; throws ArgumentError when the library has none.
const TableSchema &named(const QString &name);
} // namespace tables
