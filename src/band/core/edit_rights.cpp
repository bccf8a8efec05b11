/*
 * Answers from a band's membership rows what the user may edit. The user's own row decides when
 * there is one. Without it, editing is open only if no row belongs to a non-leader, which also
 * holds for an empty list.
 */
#include "band/core/edit_rights.h"

#include <algorithm>

namespace {

bool someRowIsNotLeader(const std::vector<Membership> &memberships)
{
    return std::any_of(memberships.begin(), memberships.end(), [](const Membership &m) { return m.role() != MembershipRole::Leader; });
}

} // namespace

// The result points into the caller's vector, so it is valid only while that vector lives
// unchanged.
const Membership *ownMembership(const std::vector<Membership> &memberships, const std::optional<QString> &uid)
{
    if (!uid)
        return nullptr;
    const auto it = std::find_if(memberships.begin(), memberships.end(), [&](const Membership &m) { return m.userId() == *uid; });
    return it == memberships.end() ? nullptr : &*it;
}

bool canEditBandContent(const std::vector<Membership> &memberships, const std::optional<QString> &uid, bool isGuest)
{
    const Membership *own = ownMembership(memberships, uid);
    if (own == nullptr)
        return !someRowIsNotLeader(memberships);
    switch (own->role()) {
    case MembershipRole::Leader:
        return true;
    // Contributors who are not guests may edit content, yet canEditBandSetlists refuses them
    // because it asks for a leader.
    case MembershipRole::Contributor:
        return !isGuest;
    case MembershipRole::Member:
        break;
    }
    return false;
}

bool isNonManagerMember(const std::vector<Membership> &memberships, const std::optional<QString> &uid)
{
    const Membership *own = ownMembership(memberships, uid);
    return own != nullptr ? own->role() != MembershipRole::Leader : someRowIsNotLeader(memberships);
}

bool canEditBandSetlists(const std::vector<Membership> &memberships, const std::optional<QString> &uid)
{
    return !isNonManagerMember(memberships, uid);
}

bool songWritesRejected(const std::vector<Membership> &memberships, const std::optional<QString> &uid, bool isGuest)
{
    // Needs an own row: with none, this is false even when canEditBandContent is false too.
    return ownMembership(memberships, uid) != nullptr && !canEditBandContent(memberships, uid, isGuest);
}
