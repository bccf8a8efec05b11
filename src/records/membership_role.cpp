/*
 * Maps roles to names and back, with the switch as the single source of the spelling for both
 * directions.
 */
#include "records/membership_role.h"

QString membershipRoleName(MembershipRole role)
{
    switch (role) {
    case MembershipRole::Leader:
        return QStringLiteral("leader");
    case MembershipRole::Member:
        return QStringLiteral("member");
    case MembershipRole::Contributor:
        return QStringLiteral("contributor");
    }
    return {};
}

std::optional<MembershipRole> membershipRoleFromName(const QString &name)
{
    // A new role must join this list as well as the switch, or its name cannot be read back.
    for (MembershipRole role : {MembershipRole::Leader, MembershipRole::Member, MembershipRole::Contributor}) {
        if (membershipRoleName(role) == name)
            return role;
    }
    return std::nullopt;
}
