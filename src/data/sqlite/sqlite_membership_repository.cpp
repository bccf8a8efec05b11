/*
 * Keeps memberships in their table and answers which bands a user belongs to or leads. The set
 * queries differ only in their SQL and arguments and share distinctTexts(), while the live list
 * maps whole rows through membershipFrom(). create() and update() stamp a whole-second time, run
 * one statement and return the record they built.
 */
#include "data/sqlite/sqlite_membership_repository.h"

#include "common/clock.h"
#include "common/errors.h"
#include "common/uuid.h"
#include "data/db/row_patch.h"
#include "data/db/row_record.h"
#include "data/sqlite/row_values.h"
#include "data/sqlite/watched_query_stream.h"
#include "records/field_times.h"

namespace {

const TableSet kMemberships{QStringLiteral("memberships")};

// A role outside the three names fails the read.
Membership membershipFrom(const MembershipRow::Fields &row)
{
    return Membership({.id = row.text<"id">(), .bandId = row.text<"bandId">(), .userId = row.text<"userId">(),
                       .displayName = row.text<"displayName">(), .role = *membershipRoleFromName(row.text<"role">()),
                       .updatedAt = row.time<"updatedAt">(), .updatedBy = row.text<"updatedBy">(), .deleted = row.boolean<"deleted">()});
}

} // namespace

WatchedPtr<std::vector<Membership>> SqliteMembershipRepository::watchAll(QString bandId)
{
    return watchQuery(m_database, kMemberships, [bandId](DbSession &session) {
        // Made inside the callback, so each run of the live query has a reader of its own. The
        // band id is copied in because the callback outlasts this call.
        RowReader reader = MembershipRow::reader();
        return session.select(QStringLiteral("SELECT %1 FROM memberships WHERE band_id = ? AND deleted = 0 ORDER BY updated_at DESC")
                                  .arg(tables::memberships().columnList()),
                              {bandId}, [&reader](const SqlRow &row) { return membershipFrom(MembershipRow::Fields(reader, row)); });
    });
}

Task<QSet<QString>> SqliteMembershipRepository::distinctTexts(QString sql, SqlArgs args)
{
    // Captured by copy, since this function returns its task without waiting for the query. A
    // query with no rows gives an empty set.
    return m_database.run([sql, args](DbSession &session) {
        QSet<QString> values;
        session.query(sql, args, [&](const SqlRow &row) { values.insert(row.text(0)); });
        return values;
    });
}

Task<QSet<QString>> SqliteMembershipRepository::bandIdsForUser(QString userId)
{
    // Deleted memberships do not count, so a band drops out once the user has no other membership
    // in it.
    return distinctTexts(QStringLiteral("SELECT DISTINCT band_id FROM memberships WHERE user_id = ? AND deleted = 0"), {userId});
}

Task<QSet<QString>> SqliteMembershipRepository::leaderBandIdsForUser(QString userId)
{
    // The role is stored as its name, so the test binds the text from membershipRoleName(), the
    // same function that create() and update() write with.
    return distinctTexts(QStringLiteral("SELECT DISTINCT band_id FROM memberships WHERE user_id = ? AND deleted = 0 AND role = ?"),
                         {userId, membershipRoleName(MembershipRole::Leader)});
}

Task<QSet<QString>> SqliteMembershipRepository::distinctUserIds()
{
    // There is no test on deleted here, so a user whose memberships are all deleted is still
    // included.
    return distinctTexts(QStringLiteral("SELECT DISTINCT user_id FROM memberships"), {});
}

Task<Membership> SqliteMembershipRepository::create(QString bandId, QString userId, QString displayName, MembershipRole role,
                                                    QString updatedBy)
{
    const Membership membership({.id = newUuid(), .bandId = bandId, .userId = userId, .displayName = displayName, .role = role,
                                 .updatedAt = wholeSecondNow(m_clock), .updatedBy = updatedBy, .deleted = false});
    auto unit = [membership](DbSession &session) {
        // Seven values by position, with the role as its name and the time in seconds. The first
        // four are all texts, so a swapped pair would compile and end up in the wrong columns.
        MembershipsPatch::insertForm({membership.id(), membership.bandId(), membership.userId(), membership.displayName(),
                                      membershipRoleName(membership.role()), secondsOf(membership.updatedAt()), membership.updatedBy()})
            .insertInto(session);
    };
    co_await m_database.run(std::move(unit));
    co_return membership;
}

Task<Membership> SqliteMembershipRepository::update(Membership record)
{
    const Membership membership = record.copyWith({.updatedAt = wholeSecondNow(m_clock)});
    auto unit = [membership](DbSession &session) {
        // Band, user and the deleted flag are not in the SET list: an update cannot move a
        // membership or bring back a deleted one, even if the record says otherwise.
        return session.write(kMemberships,
                             QStringLiteral("UPDATE memberships SET display_name = ?, role = ?, updated_at = ?, updated_by = ? WHERE id = ?"),
                             {membership.displayName(), membershipRoleName(membership.role()), secondsOf(membership.updatedAt()),
                              membership.updatedBy(), membership.id()});
    };
    // The row is matched by id alone, so a membership marked deleted still counts as changed and
    // is updated without an error.
    const qint64 changed = co_await m_database.run(std::move(unit));
    // The row went meanwhile: saying "saved" would lose the change.
    if (changed == 0)
        throw StateError(QStringLiteral("This membership no longer exists, so the changes could not be saved."));
    co_return membership;
}
