#pragma once

#include <QString>
#include <vector>

// One column of a library table as it is declared.
struct ColumnSchema {
    enum class Type { Text, Integer };

    QString name;
    Type type = Type::Text;
    bool notNull = true;
    QString defaultLiteral; // empty: no default
    bool boolean = false;   // INTEGER limited to 0 and 1 by a CHECK

    // name, type, NULL or NOT NULL, DEFAULT, CHECK.
    QString definition() const;
};

// One library table: its name, its columns in order, its primary key.
struct TableSchema {
    QString name;
    std::vector<ColumnSchema> columns;
    QString primaryKey;

    const ColumnSchema &column(const QString &columnName) const;
    QString createStatement() const;
};

// The one secondary index of the library.
struct IndexSchema {
    QString name;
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

// The ten tables in schema order (what creation, snapshots and restores walk).
const std::vector<const TableSchema *> &all();
} // namespace tables
