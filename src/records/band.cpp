/*
 * Builds a changed copy of a band by copying every field first and then overlaying the four that
 * may change.
 */
#include "records/band.h"

#include "records/optional_change.h"

Band Band::copyWith(const BandChanges &changes) const
{
    Fields next = m;
    next.name = changedOr(changes.name, m.name);
    next.bandCode = changedOr(changes.bandCode, m.bandCode);
    next.updatedAt = changedOr(changes.updatedAt, m.updatedAt);
    next.updatedBy = changedOr(changes.updatedBy, m.updatedBy);
    return Band(std::move(next));
}
