/*
 * Changes all rows of a band together: merging it into another, soft-deleting it with or without
 * its content, and moving authorship between accounts. The asynchronous methods read the clock,
 * copy their arguments into a function and queue that on the database; the static ones do the SQL
 * on the session they are given. A merge moves the content first and then runs the same cascade
 * that a plain soft delete uses. Each operation is one transaction, opened either by the database
 * or by the static function itself.
 */
#include "data/bands/band_level_operations.h"

#include "common/clock.h"
#include "common/errors.h"
#include "data/db/app_database.h"
#include "data/sqlite/row_values.h"
#include "data/sqlite/sqlite_note_repository.h"

namespace {

// Opens no transaction of its own, so the caller must provide one to keep the two updates
// together. Rows already deleted keep their earlier stamp and author, because both conditions ask
// for deleted = 0. The pending_sync flags are not touched.
void tombstoneBandAndMemberships(DbSession &session, qint64 now, const QString &bandId, const QString &updatedBy)
{
    session.write({QStringLiteral("memberships")},
                  QStringLiteral("UPDATE memberships SET updated_at = ?, updated_by = ?, deleted = 1 WHERE band_id = ? AND deleted = 0"),
                  {now, updatedBy, bandId});
    session.write({QStringLiteral("bands")},
                  QStringLiteral("UPDATE bands SET updated_at = ?, updated_by = ?, deleted = 1 WHERE id = ? AND deleted = 0"),
                  {now, updatedBy, bandId});
}

// Moves the source band's rows of the table to the target, marked pending, sparing the excluded ids.
qint64 moveToTarget(DbSession &session, const QString &table, const BandMerge &merge, const QSet<QString> &excluded)
{
    // There is no condition on deleted, so rows deleted earlier move and become pending as well.
    QString sql = QStringLiteral("UPDATE %1 SET band_id = ?, pending_sync = 1 WHERE band_id = ?").arg(table);
    SqlArgs args{merge.targetBandId, merge.sourceBandId};
    // The ids are appended after the two band ids, in the order of the placeholders: with a and b
    // excluded, the arguments are target, source, a, b.
    if (!excluded.isEmpty()) {
        sql += QStringLiteral(" AND id NOT IN (%1)").arg(placeholders(excluded.size()));
        const SqlArgs ids = textArgs(QStringList(excluded.begin(), excluded.end()));
        args.insert(args.end(), ids.begin(), ids.end());
    }
    return session.write({table}, sql, args);
}

} // namespace

BandMergeCounts BandLevelOperations::writeBandMerge(DbSession &session, qint64 now, const BandMerge &merge)
{
    return session.transaction([&] {
        // Checked before the first write, so a missing target stops the merge while there is
        // nothing to undo.
        if (!session.queryValue(QStringLiteral("SELECT 1 FROM bands WHERE id = ? AND deleted = 0"), {merge.targetBandId}))
            throw StateError(QStringLiteral("merge target %1 no longer exists").arg(merge.targetBandId));

        BandMergeCounts counts;
        // Must come before the note updates below: they choose rows by member_id and so go by the
        // owners this call leaves behind.
        counts.quarantinedNotes =
            SqliteNoteRepository::reassignOwnerIn(session, merge.sourceBandId, merge.newOwnerUid, merge.quarantinedUids).quarantined;
        counts.songs = moveToTarget(session, QStringLiteral("songs"), merge, merge.excludedSongIds);
        counts.setlists = moveToTarget(session, QStringLiteral("setlists"), merge, merge.excludedSetlistIds);
        const TableSet notes{QStringLiteral("notes")};
        counts.notes = session.write(notes, QStringLiteral("UPDATE notes SET band_id = ?, pending_sync = 1 WHERE band_id = ? AND member_id = ?"),
                                     {merge.targetBandId, merge.sourceBandId, merge.newOwnerUid});
        // Other accounts' notes keep their flags: held back stays held back.
        counts.notes += session.write(notes, QStringLiteral("UPDATE notes SET band_id = ? WHERE band_id = ? AND member_id <> ?"),
                                      {merge.targetBandId, merge.sourceBandId, merge.newOwnerUid});
        // Must come last, as it deletes whatever still carries the source id. With 10 live songs
        // of which 2 are excluded, 8 already belong to the target and only the 2 are deleted here.
        // Run earlier, it would mark all 10 deleted and they would move in that state.
        cascadeSoftDeleteIn(session, now, merge.sourceBandId, merge.updatedBy);
        return counts;
    });
}

void BandLevelOperations::cascadeSoftDeleteIn(DbSession &session, qint64 now, const QString &bandId, const QString &updatedBy)
{
    // When writeBandMerge calls this, a transaction is already open and this one becomes a
    // savepoint inside it.
    session.transaction([&] {
        // pending_sync 0: the deletion stays on this device and is never pushed.
        session.write({QStringLiteral("songs")},
                      QStringLiteral("UPDATE songs SET updated_at = ?, updated_by = ?, chart_updated_at = ?, deleted = 1, pending_sync = 0 "
                                     "WHERE band_id = ? AND deleted = 0"),
                      {now, updatedBy, now, bandId});
        // Songs are written apart from these two because they also carry chart_updated_at.
        for (const QString &table : {QStringLiteral("setlists"), QStringLiteral("notes")}) {
            session.write({table},
                          QStringLiteral("UPDATE %1 SET updated_at = ?, updated_by = ?, deleted = 1, pending_sync = 0 "
                                         "WHERE band_id = ? AND deleted = 0")
                              .arg(table),
                          {now, updatedBy, bandId});
        }
        tombstoneBandAndMemberships(session, now, bandId, updatedBy);
    });
}

Task<> BandLevelOperations::migrateAttribution(QString fromUid, QString toUid)
{
    // Equal ids would only rewrite each matching row with the value it already has.
    if (fromUid == toUid)
        co_return;
    auto migrate = [fromUid, toUid](DbSession &session) {
        // Notes appear twice, since a note names an author and an owner, and either may be the old
        // account.
        const std::pair<const char *, const char *> columns[] = {{"bands", "updated_by"},    {"memberships", "updated_by"},
                                                                 {"songs", "updated_by"},    {"setlists", "updated_by"},
                                                                 {"notes", "updated_by"},    {"notes", "member_id"}};
        for (const auto &[table, column] : columns) {
            const QString name = QString::fromLatin1(table);
            session.write({name}, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(name, QLatin1String(column)), {toUid, fromUid});
        }
    };
    co_await m_database.transaction(std::move(migrate));
}

Task<BandMergeCounts> BandLevelOperations::mergeBandInto(BandMerge merge)
{
    // With equal ids the moves would leave the rows where they are, and the closing cascade would
    // then delete the whole band.
    if (merge.sourceBandId == merge.targetBandId)
        throw ArgumentError(QStringLiteral("targetBandId: a band cannot be merged into itself: %1").arg(merge.targetBandId));
    const qint64 now = m_clock.nowUtcSeconds();
    auto write = [now, merge](DbSession &session) { return writeBandMerge(session, now, merge); };
    // Uses run() because writeBandMerge opens the transaction itself.
    co_return co_await m_database.run(std::move(write));
}

Task<> BandLevelOperations::cascadeSoftDelete(QString bandId, QString updatedBy)
{
    const qint64 now = m_clock.nowUtcSeconds();
    auto cascade = [now, bandId, updatedBy](DbSession &session) { cascadeSoftDeleteIn(session, now, bandId, updatedBy); };
    co_await m_database.run(std::move(cascade));
}

Task<> BandLevelOperations::retireBandLocally(QString bandId, QString updatedBy)
{
    const qint64 now = m_clock.nowUtcSeconds();
    auto retire = [now, bandId, updatedBy](DbSession &session) { tombstoneBandAndMemberships(session, now, bandId, updatedBy); };
    // The helper opens no transaction, so transaction() supplies it here. Songs, setlists and
    // notes keep their band_id and stay live.
    co_await m_database.transaction(std::move(retire));
}
