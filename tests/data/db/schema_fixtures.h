#pragma once

#include <QString>
#include <QStringList>

class SqliteConnection;

// Libraries of earlier schema versions, made by peeling off a current library what the
// versions after it added.

// Turns a current library (as a new library is created) into one of the given version.
void peelLibraryToVersion(SqliteConnection &connection, int version);

// The columns a table gains when a library of the given version is upgraded, in the order
// the upgrade adds them.
QStringList columnsAddedSince(const QString &table, int version);

// Whether the table exists in a library of the given version.
bool tableExistsAt(const QString &table, int version);
