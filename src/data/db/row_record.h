#pragma once

#include "common/errors.h"
#include "common/json.h"
#include "data/db/sql_row.h"
#include "data/db/sql_value.h"
#include "data/db/tables.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QLatin1StringView>
#include <QString>
#include <algorithm>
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

// Reads the rows of one statement, finding each of the table's columns in the result once,
// by name or as "prefix.name", and checking every value read against its column.
class RowReader {
public:
    explicit RowReader(const TableSchema &table, QString prefix = {});

    const TableSchema &table() const { return *m_table; }
    // The whole row; throws DecodeError as RowRecord::read does.
    RowRecord read(const SqlRow &row);

    // One field of the row, by the index of its column in the table; only the columns read
    // need be in the result. Throws DecodeError naming the field when the result has no
    // such column or its value does not fit the column (as RowRecord::read), and
    // ArgumentError when the field holds another kind of value than asked (NULL included).
    QString text(const SqlRow &row, std::size_t column);
    std::optional<QString> optionalText(const SqlRow &row, std::size_t column);
    // A text field's UTF-8 bytes, valid until the next row.
    QByteArrayView utf8(const SqlRow &row, std::size_t column);
    std::optional<QByteArrayView> optionalUtf8(const SqlRow &row, std::size_t column);
    qint64 integer(const SqlRow &row, std::size_t column);
    std::optional<qint64> optionalInteger(const SqlRow &row, std::size_t column);
    bool boolean(const SqlRow &row, std::size_t column);
    QDateTime time(const SqlRow &row, std::size_t column);
    std::optional<QDateTime> optionalTime(const SqlRow &row, std::size_t column);

private:
    // Where the column sits in the result, found by name at its first read.
    int resultIndex(const SqlRow &row, std::size_t column)
    {
        const int index = m_indexes[column];
        return index >= 0 ? index : findColumn(row, column);
    }
    int findColumn(const SqlRow &row, std::size_t column);
    // The value, checked against its column.
    SqlValue value(const SqlRow &row, int index, std::size_t column);
    // The value's storage class, once the value is checked against its column.
    SqlRow::Storage checked(const SqlRow &row, int index, std::size_t column);
    // Where a text value sits in the result; none for NULL, which only a nullable read accepts.
    std::optional<int> textIndex(const SqlRow &row, std::size_t column, bool nullable);

    // Per column: the storage class that always fits it (if any), whether NULL does, and
    // whether it is a boolean (where an integer fits when it is 0 or 1).
    struct PlainFit {
        std::optional<SqlRow::Storage> storage;
        bool nullable;
        bool boolean;
    };

    const TableSchema *m_table;
    QString m_prefix;
    std::vector<int> m_indexes;
    std::vector<PlainFit> m_plainFits;
};

// Throws ArgumentError unless the reader reads the given table.
void requireReaderOf(const RowReader &reader, const TableSchema &table);

// A row field's name given as a template argument (row.text<"updatedAt">()), so that its
// column is looked up once rather than at every row.
template<std::size_t N>
struct FieldName {
    constexpr FieldName(const char (&name)[N]) { std::copy_n(name, N, chars); }
    QLatin1StringView view() const { return QLatin1StringView(chars, qsizetype(N - 1)); }
    char chars[N];
};

// The current row of a statement over one table, read field by field through the
// statement's reader: the result need hold only the columns read (a list row without the
// chart), each found by name once per statement and checked as RowReader checks it.
template<const TableSchema &(*Table)()>
class RowFields {
public:
    RowFields(RowReader &reader, const SqlRow &row) : m_reader(reader), m_row(row) { requireReaderOf(reader, Table()); }

    template<FieldName F> QString text() const { return m_reader.text(m_row, column<F>()); }
    template<FieldName F> std::optional<QString> optionalText() const { return m_reader.optionalText(m_row, column<F>()); }
    template<FieldName F> QByteArrayView utf8() const { return m_reader.utf8(m_row, column<F>()); }
    template<FieldName F> std::optional<QByteArrayView> optionalUtf8() const { return m_reader.optionalUtf8(m_row, column<F>()); }
    template<FieldName F> qint64 integer() const { return m_reader.integer(m_row, column<F>()); }
    template<FieldName F> std::optional<qint64> optionalInteger() const { return m_reader.optionalInteger(m_row, column<F>()); }
    template<FieldName F> bool boolean() const { return m_reader.boolean(m_row, column<F>()); }
    template<FieldName F> QDateTime time() const { return m_reader.time(m_row, column<F>()); }
    template<FieldName F> std::optional<QDateTime> optionalTime() const { return m_reader.optionalTime(m_row, column<F>()); }

    // The statement's reader and the row, for reads by the column's index in the table.
    RowReader &reader() const { return m_reader; }
    const SqlRow &row() const { return m_row; }

private:
    template<FieldName F>
    static std::size_t column()
    {
        static const std::size_t index = Table().fieldIndex(F.view());
        return index;
    }

    RowReader &m_reader;
    const SqlRow &m_row;
};

// The row record of one table.
template<const TableSchema &(*Table)()>
class TableRow : public RowRecord {
public:
    // The current row of a statement, field by field (see RowFields).
    using Fields = RowFields<Table>;

    static TableRow read(const SqlRow &row, const QString &prefix = {}) { return TableRow(RowRecord::read(Table(), row, prefix)); }
    // A reader over this table's columns, for the rows of one statement.
    static RowReader reader(QString prefix = {}) { return RowReader(Table(), std::move(prefix)); }
    static TableRow read(RowReader &reader, const SqlRow &row)
    {
        requireReaderOf(reader, Table());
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
