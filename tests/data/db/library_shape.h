#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

class SqliteConnection;

// One column as SQLite reports it, with its definition text from the table's SQL.
struct ColumnShape {
    QString name;
    QString type;
    bool notNull = false;
    QString defaultValue; // as table_info gives it; empty for none
    bool primaryKey = false;
    QString definition;   // the column's own clause in sqlite_master.sql

    friend bool operator==(const ColumnShape &, const ColumnShape &) = default;
};

// What a library file holds, as read back from SQLite itself.
struct LibraryShape {
    std::map<QString, std::vector<ColumnShape>> tables; // columns in table order
    std::map<QString, QString> indexes;                 // name -> SQL
    std::map<QString, QString> settings;
    qint64 userVersion = 0;
};

LibraryShape inspectLibrary(SqliteConnection &connection);

std::ostream &operator<<(std::ostream &out, const ColumnShape &column);
