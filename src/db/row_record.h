#pragma once

#include "common/errors.h"
#include "common/json.h"
#include "db/sql_row.h"
#include "db/sql_value.h"
#include "db/tables.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// One whole row of a library table as stored: a value per column in column order, each
// fitting its column (text, integer, boolean 0 or 1, time in whole seconds, enumeration
// name), NULL only in a NULL column. Fields are named as the table's row fields.
class RowRecord {
public:
    // Reads a result row: each column by its name, or as "prefix.name" when the query reads
    // several tables and gives this one a prefix. Throws DecodeError naming the field when
    // a column is missing, a NOT NULL column reads NULL or a value does not fit its column.
    static RowRecord read(const TableSchema &table, const SqlRow &row, const QString &prefix = {});
    // A row of the given values in column order; throws ArgumentError as a read would fail.
    static RowRecord of(const TableSchema &table, std::vector<SqlValue> values);

    const TableSchema &table() const { return *m_table; }
    const std::vector<SqlValue> &values() const { return m_values; }
    const SqlValue &value(const QString &field) const;

    QString text(const QString &field) const;
    std::optional<QString> optionalText(const QString &field) const;
    qint64 integer(const QString &field) const;
    std::optional<qint64> optionalInteger(const QString &field) const;
    bool boolean(const QString &field) const;
    QDateTime time(const QString &field) const;
    std::optional<QDateTime> optionalTime(const QString &field) const;

    // "BandRow(id: b1, name: Trio, ..., deleted: false)".
    QString toText() const;
    // Keyed by the field names: times as milliseconds since the epoch, booleans as true/false.
    Json toJson() const;

    friend bool operator==(const RowRecord &a, const RowRecord &b) { return a.m_table == b.m_table && a.m_values == b.m_values; }

protected:
    RowRecord(const TableSchema &table, std::vector<SqlValue> values) : m_table(&table), m_values(std::move(values)) {}

private:
    friend class RowReader;

    const TableSchema *m_table;
    std::vector<SqlValue> m_values;
};

// Over every field in column order.
size_t qHash(const RowRecord &row, size_t seed = 0);

// Reads the rows of one statement into row records, finding the table's columns in the
// result once, by name or as "prefix.name".
class RowReader {
public:
    explicit RowReader(const TableSchema &table, QString prefix = {}) : m_table(&table), m_prefix(std::move(prefix)) {}

    const TableSchema &table() const { return *m_table; }
    // Throws DecodeError as RowRecord::read does.
    RowRecord read(const SqlRow &row);

private:
    const TableSchema *m_table;
    QString m_prefix;
    std::vector<int> m_indexes;
};

// The row record of one table.
template<const TableSchema &(*Table)()>
class TableRow : public RowRecord {
public:
    static TableRow read(const SqlRow &row, const QString &prefix = {}) { return TableRow(RowRecord::read(Table(), row, prefix)); }
    // A reader over this table's columns, for the rows of one statement.
    static RowReader reader(QString prefix = {}) { return RowReader(Table(), std::move(prefix)); }
    static TableRow read(RowReader &reader, const SqlRow &row)
    {
        if (&reader.table() != &Table())
            throw ArgumentError(QStringLiteral("A reader of %1 cannot read %2").arg(reader.table().rowName, Table().rowName));
        return TableRow(reader.read(row));
    }
    static TableRow of(std::vector<SqlValue> values) { return TableRow(RowRecord::of(Table(), std::move(values))); }

private:
    explicit TableRow(RowRecord row) : RowRecord(std::move(row)) {}
};

using BandRow = TableRow<tables::bands>;
using MembershipRow = TableRow<tables::memberships>;
using SongRow = TableRow<tables::songs>;
using SetlistRow = TableRow<tables::setlists>;
using NoteRow = TableRow<tables::notes>;
using LocalAudioRefRow = TableRow<tables::localAudioRefs>;
using PdfChart = TableRow<tables::pdfCharts>;
using SongArtData = TableRow<tables::songArt>;
using SpotifyOEmbedCacheData = TableRow<tables::spotifyOEmbedCache>;
using Setting = TableRow<tables::settings>;
