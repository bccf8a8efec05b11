#pragma once

#include "data/db/sql_value.h"

#include <QByteArrayView>
#include <QString>
#include <QUtf8StringView>

struct sqlite3_stmt;

// The current row of a running statement; valid only inside the row callback.
class SqlRow {
public:
    // SQLite's storage class of a value, numbered as SQLite numbers them.
    enum class Storage { Integer = 1, Real, Text, Blob, Null };

    explicit SqlRow(sqlite3_stmt *statement) : m_statement(statement) {}

    int columnCount() const;
    QString columnName(int index) const;
    // The same name as UTF-8 text, valid while the statement lives: compared without a copy.
    QUtf8StringView columnNameUtf8(int index) const;
    // The index of a column by its result name; throws ArgumentError when there is none.
    int columnIndex(const QString &name) const;

    bool isNull(int index) const;
    Storage storage(int index) const;
    qint64 integer(int index) const;
    double real(int index) const;
    QString text(int index) const;
    // The text's UTF-8 bytes, valid until the next row.
    QByteArrayView utf8(int index) const;
    SqlValue value(int index) const;

private:
    sqlite3_stmt *m_statement;
};
