#pragma once

#include "common/async/task.h"
#include "data/repository/watched.h"
#include "records/membership.h"

#include <QSet>
#include <QString>
#include <vector>

// Users' places in bands; never synced from here and never deleted from here.
class MembershipRepository {
public:
    virtual ~MembershipRepository() = default;

    // The band's live memberships, last updated first.
    virtual WatchedPtr<std::vector<Membership>> watchAll(QString bandId) = 0;
    // Of the user's live memberships.
    virtual Task<QSet<QString>> bandIdsForUser(QString userId) = 0;
    virtual Task<QSet<QString>> leaderBandIdsForUser(QString userId) = 0;
    // Of every membership, soft-deleted ones included.
    virtual Task<QSet<QString>> distinctUserIds() = 0;
    virtual Task<Membership> create(QString bandId, QString userId, QString displayName, MembershipRole role, QString updatedBy) = 0;
    // Changes name and role only; throws StateError when the membership no longer exists.
    virtual Task<Membership> update(Membership membership) = 0;
};
