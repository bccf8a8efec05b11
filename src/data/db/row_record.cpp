/*
 * Turns SQLite result rows into values checked against a table's schema, and gives typed access to
 * them. A RowReader serves the rows of one statement: it looks up a column's position at its first
 * read, keeps it, and hands out single fields or a whole RowRecord. A RowRecord can also be built
 * from given values, under the same column checks. Two errors are kept apart: DecodeError means
 * the result does not match the schema, ArgumentError that the caller passed or asked for the
 * wrong thing. Since positions are remembered, a reader must not move on to a result with another
 * column order.
 */
#include "data/db/row_record.h"

#include "common/clock.h"
#include "common/errors.h"
#include "data/db/column_fit.h"
#include "records/decode_error.h"

#include <QHash>
#include <QStringList>

namespace {

// NULL is ruled out first because std::get throws on a variant holding another kind. The value is
// taken to fit its column already, so a boolean or time column holds an integer here, and so does
// whatever is not text at the end.
QString describe(const ColumnSchema &column, const SqlValue &value)
{
    if (value.isNull())
        return QStringLiteral("null");
    if (column.boolean)
        return std::get<qint64>(value.variant()) != 0 ? QStringLiteral("true") : QStringLiteral("false");
    if (column.time)
        return timeFromSeconds(std::get<qint64>(value.variant())).toString(Qt::ISODate);
    if (const auto *text = std::get_if<QString>(&value.variant()))
        return *text;
    return QString::number(std::get<qint64>(value.variant()));
}

Json jsonOf(const ColumnSchema &column, const SqlValue &value)
{
    if (value.isNull())
        return nullptr;
    if (const auto *text = std::get_if<QString>(&value.variant()))
        return toStdString(*text);
    const qint64 number = std::get<qint64>(value.variant());
    // Returned as a bool so that the JSON holds true or false rather than 1 or 0.
    if (column.boolean)
        return number != 0;
    // Stored seconds become milliseconds: a time stored as 90 is written as 90000.
    return column.time ? number * 1000 : number;
}

// The value of a field asked for as a V: another kind of value, NULL included, is the
// caller's mistake (a NULL column read as required, a text column read as an integer).
ArgumentError noSuchValue(const TableSchema &table, std::size_t column)
{
    return ArgumentError(QStringLiteral("%1.%2 holds no such value").arg(table.rowName, table.columns[column].rowField()));
}

// Matches the stored kind exactly and converts nothing: an integer asked for as text throws, and
// so does NULL.
template<typename V>
V required(const SqlValue &value, const TableSchema &table, std::size_t column)
{
    const auto *typed = std::get_if<V>(&value.variant());
    if (!typed)
        throw noSuchValue(table, column);
    return *typed;
}

// Only NULL gives an empty result; a value of the wrong kind still throws through required.
template<typename V>
std::optional<V> optional(const SqlValue &value, const TableSchema &table, std::size_t column)
{
    if (value.isNull())
        return std::nullopt;
    return required<V>(value, table, column);
}

// Text in a text column that holds no enumeration and an integer in an integer column that
// is no boolean always fit, as NULL does in a NULL column (columnMisfit agrees): the common
// case is read without making a value first. Anything else takes columnMisfit's whole check.
std::optional<SqlRow::Storage> plainStorage(const ColumnSchema &column)
{
    // An empty result equals no storage class, so each non-NULL value of an enumeration or boolean
    // column fails the quick comparison in RowReader::checked and gets the full check.
    if (column.type == ColumnSchema::Type::Text)
        return column.choices.isEmpty() ? std::optional(SqlRow::Storage::Text) : std::nullopt;
    return column.boolean ? std::nullopt : std::optional(SqlRow::Storage::Integer);
}

std::optional<QDateTime> optionalTimeOf(std::optional<qint64> seconds)
{
    return seconds ? std::optional(timeFromSeconds(*seconds)) : std::nullopt;
}

} // namespace

RowRecord RowRecord::read(const TableSchema &table, const SqlRow &row, const QString &prefix)
{
    RowReader reader(table, prefix);
    return reader.read(row);
}

RowRecord RowRecord::of(const TableSchema &table, std::vector<SqlValue> values)
{
    // The count is checked before the loop, which uses one index for both the columns and the
    // values.
    if (values.size() != table.columns.size())
        throw ArgumentError(QStringLiteral("%1 takes %2 values, not %3").arg(table.rowName).arg(table.columns.size()).arg(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        // An empty misfit text means the value fits; otherwise the first misfit in column order is
        // the one reported.
        const QString misfit = columnMisfit(table.columns[i], values[i]);
        if (!misfit.isEmpty())
            throw ArgumentError(QStringLiteral("%1.%2 %3").arg(table.rowName, table.columns[i].rowField(), misfit));
    }
    return RowRecord(table, std::move(values));
}

const SqlValue &RowRecord::value(const QString &field) const
{
    // Values stand in column order, so a field's index in the table is also its index in m_values.
    return m_values[m_table->fieldIndex(field)];
}

QString RowRecord::text(const QString &field) const
{
    const std::size_t column = m_table->fieldIndex(field);
    return required<QString>(m_values[column], *m_table, column);
}

std::optional<QString> RowRecord::optionalText(const QString &field) const
{
    const std::size_t column = m_table->fieldIndex(field);
    return optional<QString>(m_values[column], *m_table, column);
}

qint64 RowRecord::integer(const QString &field) const
{
    const std::size_t column = m_table->fieldIndex(field);
    return required<qint64>(m_values[column], *m_table, column);
}

std::optional<qint64> RowRecord::optionalInteger(const QString &field) const
{
    const std::size_t column = m_table->fieldIndex(field);
    return optional<qint64>(m_values[column], *m_table, column);
}

bool RowRecord::boolean(const QString &field) const
{
    return integer(field) != 0;
}

QDateTime RowRecord::time(const QString &field) const
{
    return timeFromSeconds(integer(field));
}

std::optional<QDateTime> RowRecord::optionalTime(const QString &field) const
{
    return optionalTimeOf(optionalInteger(field));
}

QString RowRecord::toText() const
{
    QStringList fields;
    for (std::size_t i = 0; i < m_values.size(); ++i)
        fields << m_table->columns[i].rowField() + QStringLiteral(": ") + describe(m_table->columns[i], m_values[i]);
    return QStringLiteral("%1(%2)").arg(m_table->rowName, fields.join(QStringLiteral(", ")));
}

Json RowRecord::toJson() const
{
    Json json = Json::object();
    for (std::size_t i = 0; i < m_values.size(); ++i)
        json[toStdString(m_table->columns[i].rowField())] = jsonOf(m_table->columns[i], m_values[i]);
    return json;
}

// Equal rows get equal hashes, because operator== demands the same table and the same values, and
// both go in here. Each step starts from the seed of the one before.
size_t qHash(const RowRecord &row, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, row.table().name);
    for (const SqlValue &value : row.values()) {
        seed = std::visit(
            [&](const auto &v) -> size_t {
                // NULL goes in as a plain 0. Should that collide with a stored 0, operator== still
                // tells the two rows apart.
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::nullptr_t>)
                    return combine(seed, 0);
                else
                    return combine(seed, v);
            },
            value.variant());
    }
    return seed;
}

// An index of -1 marks a column not yet looked up in the result; resultIndex calls findColumn for
// it.
RowReader::RowReader(const TableSchema &table, QString prefix)
    : m_table(&table), m_prefix(std::move(prefix)), m_indexes(table.columns.size(), -1)
{
    m_plainFits.reserve(table.columns.size());
    for (const ColumnSchema &column : table.columns)
        m_plainFits.push_back({plainStorage(column), !column.notNull, column.boolean});
}

// Needs every column of the table in the result, unlike the single field reads, which look up only
// the column they are asked for.
RowRecord RowReader::read(const SqlRow &row)
{
    std::vector<SqlValue> values;
    values.reserve(m_table->columns.size());
    for (std::size_t i = 0; i < m_table->columns.size(); ++i)
        values.push_back(value(row, resultIndex(row, i), i));
    return RowRecord(*m_table, std::move(values));
}

// With the prefix "b" and the result columns "s.id" and "b.id", the column id is sought as "b.id"
// and found at 1. If a name occurs twice, the first one counts. A failed search throws and leaves
// the index at -1.
int RowReader::findColumn(const SqlRow &row, std::size_t column)
{
    const ColumnSchema &schema = m_table->columns[column];
    const QString name = m_prefix.isEmpty() ? schema.name : m_prefix + u'.' + schema.name;
    // Compared without a copy of each name: a reader made for a one-row read finds every column.
    for (int i = 0; i < row.columnCount(); ++i) {
        if (QAnyStringView::equal(row.columnNameUtf8(i), name))
            return m_indexes[column] = i;
    }
    throw DecodeError(QStringLiteral("%1.%2: the result has no column %3").arg(m_table->rowName, schema.rowField(), name));
}

SqlValue RowReader::value(const SqlRow &row, int index, std::size_t column)
{
    SqlValue value = row.value(index);
    const QString misfit = columnMisfit(m_table->columns[column], value);
    if (!misfit.isEmpty())
        throw DecodeError(QStringLiteral("%1.%2 %3").arg(m_table->rowName, m_table->columns[column].rowField(), misfit));
    return value;
}

// Makes a SqlValue only when the storage class alone does not settle the matter. NULL in a
// nullable column passes at once, while NULL in a NOT NULL text column goes on to the full check.
inline SqlRow::Storage RowReader::checked(const SqlRow &row, int index, std::size_t column)
{
    const SqlRow::Storage storage = row.storage(index);
    const PlainFit fit = m_plainFits[column];
    // Called only for its check: it throws DecodeError on a misfit, and the value it returns is
    // dropped.
    if (storage != fit.storage && !(storage == SqlRow::Storage::Null && fit.nullable))
        value(row, index, column);
    return storage;
}

// The column check runs before the test of what was asked for, so bad data is reported as
// DecodeError even if the caller also asked for the wrong kind. A NULL that the column allows but
// the caller does not ends in ArgumentError.
std::optional<int> RowReader::textIndex(const SqlRow &row, std::size_t column, bool nullable)
{
    const int index = resultIndex(row, column);
    const SqlRow::Storage storage = checked(row, index, column);
    if (nullable && storage == SqlRow::Storage::Null)
        return std::nullopt;
    if (storage != SqlRow::Storage::Text)
        throw noSuchValue(*m_table, column);
    return index;
}

QString RowReader::text(const SqlRow &row, std::size_t column)
{
    // The index can be dereferenced unchecked: with nullable false, textIndex either returns one
    // or throws.
    return row.text(*textIndex(row, column, false));
}

std::optional<QString> RowReader::optionalText(const SqlRow &row, std::size_t column)
{
    const std::optional<int> index = textIndex(row, column, true);
    return index ? std::optional<QString>(row.text(*index)) : std::nullopt;
}

QByteArrayView RowReader::utf8(const SqlRow &row, std::size_t column)
{
    return row.utf8(*textIndex(row, column, false));
}

std::optional<QByteArrayView> RowReader::optionalUtf8(const SqlRow &row, std::size_t column)
{
    const std::optional<int> index = textIndex(row, column, true);
    return index ? std::optional<QByteArrayView>(row.utf8(*index)) : std::nullopt;
}

qint64 RowReader::integer(const SqlRow &row, std::size_t column)
{
    const int index = resultIndex(row, column);
    if (checked(row, index, column) != SqlRow::Storage::Integer)
        throw noSuchValue(*m_table, column);
    return row.integer(index);
}

std::optional<qint64> RowReader::optionalInteger(const SqlRow &row, std::size_t column)
{
    const int index = resultIndex(row, column);
    const SqlRow::Storage storage = checked(row, index, column);
    // A NULL seen here is one the column allows, because checked has already thrown for a NOT NULL
    // column.
    if (storage == SqlRow::Storage::Null)
        return std::nullopt;
    if (storage != SqlRow::Storage::Integer)
        throw noSuchValue(*m_table, column);
    return row.integer(index);
}

// Boolean columns have no plain storage class, so checked would make a SqlValue for each of them.
// A stored 0 or 1 is answered here without that; a 2 or a NULL falls through to integer, which
// runs the full check and throws.
bool RowReader::boolean(const SqlRow &row, std::size_t column)
{
    const int index = resultIndex(row, column);
    if (m_plainFits[column].boolean && row.storage(index) == SqlRow::Storage::Integer) {
        const qint64 flag = row.integer(index);
        if (flag == 0 || flag == 1)
            return flag == 1;
    }
    return integer(row, column) != 0;
}

QDateTime RowReader::time(const SqlRow &row, std::size_t column)
{
    return timeFromSeconds(integer(row, column));
}

std::optional<QDateTime> RowReader::optionalTime(const SqlRow &row, std::size_t column)
{
    return optionalTimeOf(optionalInteger(row, column));
}

void requireReaderOf(const RowReader &reader, const TableSchema &table)
{
    // Schemas are compared by address, as in RowRecord's operator==, so a table function must
    // return the same object at each call.
    if (&reader.table() != &table)
        throw ArgumentError(QStringLiteral("A reader of %1 cannot read %2").arg(reader.table().rowName, table.rowName));
}
