#pragma once

#include <QString>
#include <QStringList>

// A snapshot file is outside input. Opens it read-only on a connection of its own, with
// SQLite's defensive mode on and schema-defined functions untrusted, and runs the integrity
// check; answers its table names. Fails when the file is no sound SQLite database.
QStringList inspectSnapshotFile(const QString &path);
