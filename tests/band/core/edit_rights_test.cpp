/*
 * Checks, through free functions over membership rows and JSON documents, how a role turns into
 * edit rights, badge text and a prefilled name, and how a member document is read and sorted. The
 * rights tests build rows with a small helper and pass them in with the user id and guest flag, so
 * no repository or service takes part. Role text is mapped to a known role for rights, while the
 * member document keeps it as stored.
 */
#include "band/core/band_member_info.h"
#include "band/core/edit_rights.h"
#include "band/core/member_role.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// The row id and display name derive from the user id, so an expected name such as "name of u"
// tells which row was picked.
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
    // With no row for the user, including when signed out, the other rows decide: leaders only, or
    // no rows at all, give full rights, while one Member row takes them away.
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
        // Not the negation of the content right: a user with no own row beside another's Member
        // row may not edit, yet the writes don't count as rejected.
        EXPECT_EQ(songWritesRejected(c.memberships, c.uid, c.guest), c.writesRejected);
        EXPECT_EQ(isPendingContributor(c.memberships, c.uid, c.guest), c.pendingContributor);
        EXPECT_EQ(roleBadgeLabel(c.memberships, c.uid), c.badge);
    }
}

TEST(EditRights, TheNamePrefilledIsTheOwnRowsElseTheFirstRows)
{
    const std::vector<Membership> band = {row("v", MembershipRole::Leader), row("u", MembershipRole::Member)};
    EXPECT_EQ(prefillDisplayName(band, QString("u")), QString("name of u"));
    // No row belongs to x, so the first one, v's, supplies the name; an empty band has none to
    // offer and gives nullopt.
    EXPECT_EQ(prefillDisplayName(band, QString("x")), QString("name of v"));
    EXPECT_EQ(prefillDisplayName({}, QString("u")), std::nullopt);
}

TEST(MemberRole, AnyTextButLeaderAndContributorReadsAsMember)
{
    EXPECT_EQ(roleFromWire("leader"), MembershipRole::Leader);
    EXPECT_EQ(roleFromWire("contributor"), MembershipRole::Contributor);
    // Matching is exact and case-sensitive, so "Leader" falls to Member, the role that grants no
    // editing.
    for (const char *other : {"member", "owner", "", "Leader"})
        EXPECT_EQ(roleFromWire(other), MembershipRole::Member) << other;
    EXPECT_EQ(roleLabel(roleFromWire("leader")), "Manager");
    EXPECT_EQ(roleLabel(roleFromWire("owner")), "Member");
    EXPECT_EQ(roleLabel(roleFromWire("contributor")), "Contributor");
}

TEST(MemberDocument, MissingFieldsReadAsTheirDefaultsAndOnlyTextUidsStay)
{
    const BandMemberInfo bare = memberInfoFromDoc("u1", Json::object(), std::nullopt, std::nullopt);
    EXPECT_EQ(bare.displayName(), "(no name)");
    EXPECT_EQ(bare.role(), "member");
    EXPECT_TRUE(bare.previousUids().isEmpty());
    // An explicit JSON null has to give the same defaults as a missing key.
    const BandMemberInfo nulls = memberInfoFromDoc("u1", Json{{"displayName", nullptr}, {"role", nullptr}, {"previousUids", nullptr}},
                                                   std::nullopt, std::nullopt);
    EXPECT_EQ(nulls.displayName(), "(no name)");
    EXPECT_EQ(nulls.role(), "member");
    const BandMemberInfo full = memberInfoFromDoc("u1", Json{{"displayName", "Ada"}, {"role", "owner"}, {"previousUids", {"old", 7, "older"}}},
                                                  std::nullopt, std::nullopt);
    EXPECT_EQ(full.displayName(), "Ada");
    EXPECT_EQ(full.role(), "owner") << "kept as stored; it reads as a member";
    // The number 7 is dropped from the list without failing the whole document, and the remaining
    // ids keep their order.
    EXPECT_EQ(full.previousUids(), QStringList({"old", "older"}));
}

TEST(MemberDocument, MembersWithoutAJoinTimeSortAsJoinedAtTheStartOf2000)
{
    const auto at = [](const char *uid, std::optional<QDateTime> joined) {
        return memberInfoFromDoc(uid, Json::object(), std::move(joined), std::nullopt);
    };
    std::vector<BandMemberInfo> roster = {at("late", QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC)), at("unknown", std::nullopt),
                                          at("early", QDateTime(QDate(1999, 6, 1), QTime(9, 0), Qt::UTC))};
    // The missing time counts as 2000-01-01, so "unknown" lands between 1999 and 2024; putting it
    // first or last would fail here.
    sortMembersByJoinedAt(roster);
    EXPECT_EQ(roster[0].uid(), "early");
    EXPECT_EQ(roster[1].uid(), "unknown");
    EXPECT_EQ(roster[2].uid(), "late");
}
