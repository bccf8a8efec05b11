/*
 * Applies changes that span a whole band or user to the local tables. A cascade marks the band's
 * songs, setlists, notes, memberships and the band row itself as deleted; retiring marks only the
 * memberships and the band row; migrating attribution rewrites one uid to another. Rows are
 * marked, not removed, and the time is read once per operation so that the rows it marks share one
 * stamp.
 */
#include "db/bands/band_level_operations.h"

#include "common/clock.h"
#include "db/app_database.h"

namespace {

void tombstoneBandAndMemberships(DbSession &session, qint64 now, const QString &bandId, const QString &updatedBy)
{
    // The deleted = 0 condition leaves rows that were already deleted with their own time and
    // author. This helper opens no transaction, so its callers provide one.
    session.write({QStringLiteral("memberships")},
                  QStringLiteral("UPDATE memberships SET updated_at = ?, updated_by = ?, deleted = 1 WHERE band_id = ? AND deleted = 0"),
                  {now, updatedBy, bandId});
    session.write({QStringLiteral("bands")},
                  QStringLiteral("UPDATE bands SET updated_at = ?, updated_by = ?, deleted = 1 WHERE id = ? AND deleted = 0"),
                  {now, updatedBy, bandId});
}

} // namespace

void BandLevelOperations::cascadeSoftDeleteIn(DbSession &session, qint64 now, const QString &bandId, const QString &updatedBy)
{
    // Opened here so that the cascade is all or nothing whoever calls it.
    session.transaction([&] {
        // pending_sync 0: the deletion stays on this device and is never pushed.
        session.write({QStringLiteral("songs")},
                      QStringLiteral("UPDATE songs SET updated_at = ?, updated_by = ?, chart_updated_at = ?, deleted = 1, pending_sync = 0 "
                                     "WHERE band_id = ? AND deleted = 0"),
                      {now, updatedBy, now, bandId});
        // Songs are handled apart because their chart_updated_at is stamped too. The table name is
        // put into the text, as SQL placeholders can stand only for values.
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
    if (fromUid == toUid)
        co_return;
    auto migrate = [fromUid, toUid](DbSession &session) {
        // Notes appear twice, since a uid there names both the last editor and the member whose
        // note it is.
        const std::pair<const char *, const char *> columns[] = {{"bands", "updated_by"},    {"memberships", "updated_by"},
                                                                 {"songs", "updated_by"},    {"setlists", "updated_by"},
                                                                 {"notes", "updated_by"},    {"notes", "member_id"}};
        for (const auto &[table, column] : columns) {
            const QString name = QString::fromLatin1(table);
            // Only the uid changes; updated_at and pending_sync stay as they are. %2 occurs twice,
            // and arg() fills both places.
            session.write({name}, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(name, QLatin1String(column)), {toUid, fromUid});
        }
    };
    co_await m_database.transaction(std::move(migrate));
}

Task<> BandLevelOperations::cascadeSoftDelete(QString bandId, QString updatedBy)
{
    const qint64 now = m_clock.nowUtcSeconds();
    auto cascade = [now, bandId, updatedBy](DbSession &session) { cascadeSoftDeleteIn(session, now, bandId, updatedBy); };
    // Plain run() is enough, because the cascade opens its own transaction.
    co_await m_database.run(std::move(cascade));
}

Task<> BandLevelOperations::retireBandLocally(QString bandId, QString updatedBy)
{
    const qint64 now = m_clock.nowUtcSeconds();
    auto retire = [now, bandId, updatedBy](DbSession &session) { tombstoneBandAndMemberships(session, now, bandId, updatedBy); };
    // The band's songs, setlists and notes are left untouched, unlike in the cascade.
    co_await m_database.transaction(std::move(retire));
}
