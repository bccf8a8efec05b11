/*
 * Checks the rules that turn membership rows, a user id and a guest flag into edit rights, a role
 * badge and a prefilled name, and the mapping of stored role text to roles and labels. A table
 * runs each band through five role questions at once, so a change to one rule shows whether the
 * others still agree. Rows come from a helper, and nothing is stored or sent.
 */
#include "band_rules/edit_rights.h"
#include "band_rules/member_role.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Names are derived from the user id, which lets a test see from the name alone whose row was
// used.
Membership row(const QString &userId, MembershipRole role)
{
    Membership::Fields fields;
    fields.id = QStringLiteral("m-") + userId;
    fields.bandId = QStringLiteral("b1");
    fields.userId = userId;
    fields.displayName = QStringLiteral("name of ") + userId;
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
        bool pendingContributor;
        const char *badge;
    };
    // A contributor may edit content but not setlists, and as a guest loses content too and counts
    // as pending. A guest with the Member role has writes rejected without being pending, so
    // pending needs both the role and the guest flag.
    const std::vector<Case> cases = {
        {"leader", {row("u", R::Leader)}, QString("u"), false, true, true, false, false, "Manager"},
        {"member", {row("u", R::Member), row("v", R::Leader)}, QString("u"), false, false, false, true, false, "Member"},
        {"contributor with a real account", {row("u", R::Contributor)}, QString("u"), false, true, false, false, false, "Contributor"},
        {"contributor as a guest", {row("u", R::Contributor)}, QString("u"), true, false, false, true, true, "Contributor"},
        {"no own row, leaders only", {row("v", R::Leader), row("w", R::Leader)}, QString("u"), false, true, true, false, false, "Manager"},
        {"no own row, another's member row", {row("v", R::Member)}, QString("u"), false, false, false, false, false, "Member"},
        {"an empty band", {}, QString("u"), false, true, true, false, false, "Manager"},
        {"signed out", {row("v", R::Leader)}, std::nullopt, false, true, true, false, false, "Manager"},
        {"a guest member is no pending contributor", {row("u", R::Member)}, QString("u"), true, false, false, true, false, "Member"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(canEditBandContent(c.memberships, c.uid, c.guest), c.content);
        EXPECT_EQ(canEditBandSetlists(c.memberships, c.uid), c.setlists);
        EXPECT_EQ(songWritesRejected(c.memberships, c.uid, c.guest), c.writesRejected);
        EXPECT_EQ(isPendingContributor(c.memberships, c.uid, c.guest), c.pendingContributor);
        // With no own row the badge follows the inferred rights: Manager where the rows are
        // leaders only or the band is empty, otherwise Member.
        EXPECT_EQ(roleBadgeLabel(c.memberships, c.uid), c.badge);
    }
}

TEST(EditRights, TheNamePrefilledIsTheOwnRowsElseTheFirstRows)
{
    const std::vector<Membership> band = {row("v", MembershipRole::Leader), row("u", MembershipRole::Member)};
    EXPECT_EQ(prefillDisplayName(band, QString("u")), QString("name of u"));
    EXPECT_EQ(prefillDisplayName(band, QString("x")), QString("name of v"));
    EXPECT_EQ(prefillDisplayName({}, QString("u")), std::nullopt);
}

TEST(MemberRole, AnyTextButLeaderAndContributorReadsAsMember)
{
    EXPECT_EQ(roleFromWire("leader"), MembershipRole::Leader);
    EXPECT_EQ(roleFromWire("contributor"), MembershipRole::Contributor);
    for (const char *other : {"member", "owner", "", "Leader"})
        EXPECT_EQ(roleFromWire(other), MembershipRole::Member) << other;
    EXPECT_EQ(roleLabel(roleFromWire("leader")), "Manager");
    // An unknown word passes through the Member role, so "owner" shows as "Member", not as its own
    // text.
    EXPECT_EQ(roleLabel(roleFromWire("owner")), "Member");
    EXPECT_EQ(roleLabel(roleFromWire("contributor")), "Contributor");
}
