#include "db/row_record.h"

#include "common/clock.h"
#include "common/errors.h"
#include "db/column_fit.h"
#include "db/records/decode_error.h"

#include <QHash>
#include <QStringList>

namespace {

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
    if (column.boolean)
        return number != 0;
    return column.time ? number * 1000 : number;
}

// A value of a field that must be present.
template<typename V>
const V &required(const RowRecord &row, const QString &field)
{
    const SqlValue &value = row.value(field);
    const auto *typed = std::get_if<V>(&value.variant());
    if (!typed)
        throw ArgumentError(QStringLiteral("%1.%2 holds no such value").arg(row.table().rowName, field));
    return *typed;
}

template<typename V>
std::optional<V> optional(const RowRecord &row, const QString &field)
{
    if (row.value(field).isNull())
        return std::nullopt;
    return required<V>(row, field);
}

} // namespace

RowRecord RowRecord::read(const TableSchema &table, const SqlRow &row, const QString &prefix)
{
    RowReader reader(table, prefix);
    return reader.read(row);
}

RowRecord RowReader::read(const SqlRow &row)
{
    const TableSchema &table = *m_table;
    if (m_indexes.empty()) {
        QStringList names;
        for (int i = 0; i < row.columnCount(); ++i)
            names << row.columnName(i);
        for (const ColumnSchema &column : table.columns) {
            const QString name = m_prefix.isEmpty() ? column.name : m_prefix + u'.' + column.name;
            const qsizetype index = names.indexOf(name);
            if (index < 0)
                throw DecodeError(QStringLiteral("%1.%2: the result has no column %3").arg(table.rowName, column.rowField(), name));
            m_indexes.push_back(int(index));
        }
    }
    std::vector<SqlValue> values;
    values.reserve(m_indexes.size());
    for (std::size_t i = 0; i < m_indexes.size(); ++i) {
        SqlValue value = row.value(m_indexes[i]);
        const QString misfit = columnMisfit(table.columns[i], value);
        if (!misfit.isEmpty())
            throw DecodeError(QStringLiteral("%1.%2 %3").arg(table.rowName, table.columns[i].rowField(), misfit));
        values.push_back(std::move(value));
    }
    return RowRecord(table, std::move(values));
}

RowRecord RowRecord::of(const TableSchema &table, std::vector<SqlValue> values)
{
    if (values.size() != table.columns.size())
        throw ArgumentError(QStringLiteral("%1 takes %2 values, not %3").arg(table.rowName).arg(table.columns.size()).arg(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const QString misfit = columnMisfit(table.columns[i], values[i]);
        if (!misfit.isEmpty())
            throw ArgumentError(QStringLiteral("%1.%2 %3").arg(table.rowName, table.columns[i].rowField(), misfit));
    }
    return RowRecord(table, std::move(values));
}

const SqlValue &RowRecord::value(const QString &field) const
{
    return m_values[m_table->fieldIndex(field)];
}

QString RowRecord::text(const QString &field) const
{
    return required<QString>(*this, field);
}

std::optional<QString> RowRecord::optionalText(const QString &field) const
{
    return optional<QString>(*this, field);
}

qint64 RowRecord::integer(const QString &field) const
{
    return required<qint64>(*this, field);
}

std::optional<qint64> RowRecord::optionalInteger(const QString &field) const
{
    return optional<qint64>(*this, field);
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
    const std::optional<qint64> seconds = optionalInteger(field);
    return seconds ? std::optional(timeFromSeconds(*seconds)) : std::nullopt;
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

size_t qHash(const RowRecord &row, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, row.table().name);
    for (const SqlValue &value : row.values()) {
        seed = std::visit(
            [&](const auto &v) -> size_t {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::nullptr_t>)
                    return combine(seed, 0);
                else
                    return combine(seed, v);
            },
            value.variant());
    }
    return seed;
}
