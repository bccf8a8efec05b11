/*
 * Builds a changed copy of a membership, starting from all present fields so that those outside
 * MembershipChanges survive untouched.
 */
#include "records/membership.h"

#include "records/optional_change.h"

Membership Membership::copyWith(const MembershipChanges &changes) const
{
    Fields next = m;
    next.displayName = changedOr(changes.displayName, m.displayName);
    next.role = changedOr(changes.role, m.role);
    next.updatedAt = changedOr(changes.updatedAt, m.updatedAt);
    next.updatedBy = changedOr(changes.updatedBy, m.updatedBy);
    return Membership(std::move(next));
}
