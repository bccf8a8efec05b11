#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// What library snapshots carry and under which names.
namespace snapshotTables {

// The library's ten tables in schema order: what a full restore replaces.
QStringList library();
// The five synced tables.
QStringList cloudScope();
// The library's tables that are not synced: emptied in a cloud-scope snapshot.
QStringList deviceLocalOnly();

// The table of embedded song files in a full snapshot.
inline const QString payloadTable = QStringLiteral("snapshot_file_payloads");

// One kind of embedded file and the table whose rows name its files.
struct PayloadKind {
    QString kind;
    QString table;
};
const std::vector<PayloadKind> &payloadKinds();

// Names that go into statement text pass ^[a-z_]+$ or fail with a state error
// "Unsafe table name: " / "Unsafe column name: " and the name.
const QString &requireSafeTableName(const QString &name);
const QString &requireSafeColumnName(const QString &name);

} // namespace snapshotTables
