#pragma once

#include <QString>

class DbSession;

// Reads back the rows just copied into a library table and decodes what the repositories
// would decode (JSON columns, roles, visibilities, file-naming song ids); throws a StateError
// naming the table, the row and the fault at the first row that would not read.
void checkRestoredRows(DbSession &session, const QString &table);
