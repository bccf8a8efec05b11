/*
 * Answers what a user may do in a band from its membership rows alone, keeping no state. The
 * answers start from ownMembership and judge by that row's role; without such a row, the editing
 * checks and the badge depend on whether some row isn't a leader's.
 */
#include "band_rules/edit_rights.h"

#include "band_rules/member_role.h"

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
    // An empty list has no row that isn't a leader's, so it allows editing, also while signed out.
    if (own == nullptr)
        return !someRowIsNotLeader(memberships);
    switch (own->role()) {
    case MembershipRole::Leader:
        return true;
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
    // The own row is tested first, so a user without one doesn't count as rejected even where
    // canEditBandContent says no.
    return ownMembership(memberships, uid) != nullptr && !canEditBandContent(memberships, uid, isGuest);
}

bool isPendingContributor(const std::vector<Membership> &memberships, const std::optional<QString> &uid, bool isGuest)
{
    const Membership *own = ownMembership(memberships, uid);
    return isGuest && own != nullptr && own->role() == MembershipRole::Contributor;
}

QString roleBadgeLabel(const std::vector<Membership> &memberships, const std::optional<QString> &uid)
{
    if (const Membership *own = ownMembership(memberships, uid))
        return roleLabel(own->role());
    return roleLabel(isNonManagerMember(memberships, uid) ? MembershipRole::Member : MembershipRole::Leader);
}

std::optional<QString> prefillDisplayName(const std::vector<Membership> &memberships, const std::optional<QString> &uid)
{
    if (const Membership *own = ownMembership(memberships, uid))
        return own->displayName();
    // front() needs at least one row.
    if (memberships.empty())
        return std::nullopt;
    return memberships.front().displayName();
}
