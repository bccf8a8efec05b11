/*
 * Decides which tables a snapshot carries, which of them hold embedded files, and which names may
 * go into statement text.
 */
#include "data/snapshot/snapshot_tables.h"

#include "common/errors.h"
#include "data/db/sql_identifier.h"
#include "data/db/tables.h"

namespace snapshotTables {

QStringList library()
{
    QStringList names;
    for (const TableSchema *table : tables::all())
        names << table->name;
    return names;
}

QStringList cloudScope()
{
    return {QStringLiteral("bands"), QStringLiteral("memberships"), QStringLiteral("songs"), QStringLiteral("setlists"),
            QStringLiteral("notes")};
}

QStringList deviceLocalOnly()
{
    // Found by subtraction, so a table added to the schema counts as local to the device until
    // cloudScope lists it too.
    QStringList names = library();
    const QStringList synced = cloudScope();
    names.removeIf([&](const QString &name) { return synced.contains(name); });
    return names;
}

const std::vector<PayloadKind> &payloadKinds()
{
    // Built once on first use, so the returned reference stays valid for later callers.
    static const std::vector<PayloadKind> kinds{{QStringLiteral("pdf_chart"), QStringLiteral("pdf_charts")},
                                                {QStringLiteral("song_art"), QStringLiteral("song_art")}};
    return kinds;
}

const QString &requireSafeTableName(const QString &name)
{
    // Names can't be bound as statement parameters, so they are checked before being joined into
    // the text. The same reference comes back, so it lives no longer than the argument.
    if (!isSqlIdentifier(name))
        throw StateError(QStringLiteral("Unsafe table name: ") + name);
    return name;
}

const QString &requireSafeColumnName(const QString &name)
{
    if (!isSqlIdentifier(name))
        throw StateError(QStringLiteral("Unsafe column name: ") + name);
    return name;
}

} // namespace snapshotTables
