#pragma once

#include <QString>

class DbSession;

// Reads back every row just copied into a library table through the table's row records, by
// the rules of every other read (each value fits its column: its type, NULL, 0 or 1, an
// enumeration's names), and decodes what the repositories decode (the JSON columns, the song
// id that names a file); throws a StateError naming the table, the row and the fault at the
// first row that would not read.
void checkRestoredRows(DbSession &session, const QString &table);
