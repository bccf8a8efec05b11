#include "band/core/edit_rights.h"
#include "band/core/member_role.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

Membership row(const QString &userId, MembershipRole role)
{
    Membership::Fields fields;
    fields.id = QStringLiteral("m-") + userId;
    fields.bandId = QStringLiteral("b1");
    fields.userId = userId;
    fields.role = role;
    return Membership(fields);
}

} // namespace

TEST(EditRights, FollowTheOwnRoleOrWithoutOneWhetherOnlyLeadersLeadTheBand)
{
    using R = MembershipRole;
    struct Case {
        const char *name;
        std::vector<Membership> memberships;
        std::optional<QString> uid;
        bool guest;
        bool content;
        bool setlists;
        bool writesRejected;
    };
    const std::vector<Case> cases = {
        {"leader", {row("u", R::Leader)}, QString("u"), false, true, true, false},
        {"member", {row("u", R::Member), row("v", R::Leader)}, QString("u"), false, false, false, true},
        {"contributor with a real account", {row("u", R::Contributor)}, QString("u"), false, true, false, false},
        {"contributor as a guest", {row("u", R::Contributor)}, QString("u"), true, false, false, true},
        {"no own row, leaders only", {row("v", R::Leader), row("w", R::Leader)}, QString("u"), false, true, true, false},
        {"no own row, another's member row", {row("v", R::Member)}, QString("u"), false, false, false, false},
        {"an empty band", {}, QString("u"), false, true, true, false},
        {"signed out", {row("v", R::Leader)}, std::nullopt, false, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(canEditBandContent(c.memberships, c.uid, c.guest), c.content);
        EXPECT_EQ(canEditBandSetlists(c.memberships, c.uid), c.setlists);
        EXPECT_EQ(songWritesRejected(c.memberships, c.uid, c.guest), c.writesRejected);
    }
}

TEST(MemberRole, AnyTextButLeaderAndContributorReadsAsMember)
{
    EXPECT_EQ(roleFromWire("leader"), MembershipRole::Leader);
    EXPECT_EQ(roleFromWire("contributor"), MembershipRole::Contributor);
    for (const char *other : {"member", "owner", "", "Leader"})
        EXPECT_EQ(roleFromWire(other), MembershipRole::Member) << other;
}
