/*
 * Reads the columns of the row a statement currently stands on, straight through SQLite's column
 * functions. It holds nothing but the statement pointer, so stepping the statement moves the same
 * object to the next row. Indexes count from 0 and are not range checked here.
 */
#include "data/db/sql_row.h"

#include "common/errors.h"

#include <sqlite3.h>

int SqlRow::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

QString SqlRow::columnName(int index) const
{
    return QString::fromUtf8(columnNameUtf8(index));
}

QUtf8StringView SqlRow::columnNameUtf8(int index) const
{
    return QUtf8StringView(sqlite3_column_name(m_statement, index));
}

int SqlRow::columnIndex(const QString &name) const
{
    const int count = columnCount();
    for (int i = 0; i < count; ++i) {
        if (QAnyStringView::equal(columnNameUtf8(i), name))
            return i;
    }
    throw ArgumentError(QStringLiteral("The result has no column %1").arg(name));
}

bool SqlRow::isNull(int index) const
{
    return sqlite3_column_type(m_statement, index) == SQLITE_NULL;
}

// storage casts SQLite's type number directly to the enumeration, so a differing number must stop
// the build.
static_assert(int(SqlRow::Storage::Integer) == SQLITE_INTEGER && int(SqlRow::Storage::Real) == SQLITE_FLOAT
              && int(SqlRow::Storage::Text) == SQLITE_TEXT && int(SqlRow::Storage::Blob) == SQLITE_BLOB
              && int(SqlRow::Storage::Null) == SQLITE_NULL);

SqlRow::Storage SqlRow::storage(int index) const
{
    return Storage(sqlite3_column_type(m_statement, index));
}

qint64 SqlRow::integer(int index) const
{
    return sqlite3_column_int64(m_statement, index);
}

double SqlRow::real(int index) const
{
    return sqlite3_column_double(m_statement, index);
}

QString SqlRow::text(int index) const
{
    return QString::fromUtf8(utf8(index));
}

QByteArrayView SqlRow::utf8(int index) const
{
    // The text is fetched before its length: sqlite3_column_text may convert the value, and
    // sqlite3_column_bytes then counts the converted bytes. NULL gives an empty view.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, index));
    return QByteArrayView(data, sqlite3_column_bytes(m_statement, index));
}

SqlValue SqlRow::value(int index) const
{
    switch (sqlite3_column_type(m_statement, index)) {
    case SQLITE_INTEGER:
        return integer(index);
    case SQLITE_FLOAT:
        return real(index);
    case SQLITE_TEXT:
        return text(index);
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, index));
        // The constructor copies the bytes, so the value outlives the row, unlike the view from
        // utf8.
        return QByteArray(data, sqlite3_column_bytes(m_statement, index));
    }
    default:
        return nullptr;
    }
}
