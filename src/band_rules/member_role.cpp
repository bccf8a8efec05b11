/*
 * Matches wire text to a role exactly and case-sensitively, and gives each role its display label;
 * the two are not inverses, since "leader" comes out as "Manager".
 */
#include "band_rules/member_role.h"

MembershipRole roleFromWire(const QString &text)
{
    if (text == QLatin1String("leader"))
        return MembershipRole::Leader;
    if (text == QLatin1String("contributor"))
        return MembershipRole::Contributor;
    return MembershipRole::Member;
}

QString roleLabel(MembershipRole role)
{
    switch (role) {
    case MembershipRole::Leader:
        return QStringLiteral("Manager");
    case MembershipRole::Contributor:
        return QStringLiteral("Contributor");
    case MembershipRole::Member:
        break;
    }
    return QStringLiteral("Member");
}
