/*
 * Checks which editing rights a user gets in a band, first as a function over a table of inputs
 * and then through a resolver fed by live sources. The table hands band, memberships, user id and
 * anonymous flag straight to bandEditRights, so no database or event loop takes part. The resolver
 * test stores rows through the fixture's repositories, then changes the identity and the active
 * band step by step. After each step it runs the event loop until the published scope matches, so
 * a change the resolver misses shows up as a timeout of runUntil.
 */
#include "home_fixture.h"

#include "shell/home/band_scope.h"
#include "support/qt_printers.h"

namespace {

Band bandWithCode(const QString &code)
{
    return Band(Band::Fields{QStringLiteral("b1"), QStringLiteral("Band"), code, {}, {}, {}, false});
}

// The membership id is derived from the user id, so "u" gives m-u and different users get distinct
// ids. The band id has to stay the b1 of bandWithCode.
Membership member(const QString &userId, MembershipRole role)
{
    Membership::Fields fields;
    fields.id = QStringLiteral("m-") + userId;
    fields.bandId = QStringLiteral("b1");
    fields.userId = userId;
    fields.role = role;
    return Membership(fields);
}

TEST(BandEditRights, FollowTheOwnRoleInACloudBandAndAllowEverythingInALocalOne)
{
    using R = MembershipRole;
    const Band cloud = bandWithCode(QStringLiteral("ABC123"));
    struct Case {
        const char *name;
        std::optional<Band> band;
        std::vector<Membership> memberships;
        std::optional<QString> uid;
        bool anonymous;
        BandScope expected;
    };
    // Without an own membership the other rows decide: leaders alone or an empty list still give
    // full rights, while one member beside a leader takes both away.
    const std::vector<Case> cases = {
        {"no band", std::nullopt, {}, std::nullopt, false, {true, true}},
        {"local band, member role", bandWithCode(QStringLiteral("LOCAL1")), {member("u", R::Member)}, QStringLiteral("u"), false, {true, true}},
        {"leader", cloud, {member("u", R::Leader), member("v", R::Member)}, QStringLiteral("u"), false, {true, true}},
        {"member", cloud, {member("u", R::Member), member("v", R::Leader)}, QStringLiteral("u"), false, {false, false}},
        {"contributor", cloud, {member("u", R::Contributor)}, QStringLiteral("u"), false, {true, false}},
        {"anonymous contributor", cloud, {member("u", R::Contributor)}, QStringLiteral("u"), true, {false, false}},
        {"no own membership, leaders only", cloud, {member("v", R::Leader)}, QStringLiteral("u"), false, {true, true}},
        {"no own membership, a member", cloud, {member("v", R::Leader), member("w", R::Member)}, QStringLiteral("u"), false, {false, false}},
        {"no memberships at all", cloud, {}, QStringLiteral("u"), false, {true, true}},
        {"signed out", cloud, {member("v", R::Contributor)}, std::nullopt, false, {false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BandScope scope = bandEditRights(c.band, c.memberships, c.uid, c.anonymous);
        EXPECT_EQ(scope.canEdit, c.expected.canEdit);
        EXPECT_EQ(scope.canEditSetlists, c.expected.canEditSetlists);
    }
}

using BandScopeResolverTest = HomeFixture;

TEST_F(BandScopeResolverTest, FollowsTheActiveBandItsMembershipsAndEveryIdentityChange)
{
    const Band cloud = addBand(QStringLiteral("Cloud"), QStringLiteral("ABC123"));
    awaitTask(memberships.create(cloud.id(), QStringLiteral("u"), QStringLiteral("U"), MembershipRole::Contributor, QStringLiteral("u")));
    awaitTask(memberships.create(cloud.id(), QStringLiteral("v"), QStringLiteral("V"), MembershipRole::Leader, QStringLiteral("u")));
    identity.setUid(QStringLiteral("u"));
    activeBand.set(cloud.id());
    // Rows, identity and active band are in place before the resolver exists, so the first wait
    // checks that it reads the current state and not just later changes.
    BandScopeResolver resolver(bands, memberships, activeBand, identity);
    ASSERT_TRUE(runUntil([&] { return resolver.scope().value() == BandScope{true, false}; }));

    identity.setIsAnonymous(true);
    ASSERT_TRUE(runUntil([&] { return resolver.scope().value() == BandScope{false, false}; }))
        << "the anonymous flag alone changes the rights";
    identity.setIsAnonymous(false);
    identity.setUid(QStringLiteral("v"));
    ASSERT_TRUE(runUntil([&] { return resolver.scope().value() == BandScope{true, true}; }));

    // Going back to the contributor gives the last wait its meaning: as v the scope is already
    // full, and the wait for the local band would pass at once.
    identity.setUid(QStringLiteral("u"));
    ASSERT_TRUE(runUntil([&] { return resolver.scope().value() == BandScope{true, false}; }));
    const Band local = addBand(QStringLiteral("Garage"));
    activeBand.set(local.id());
    ASSERT_TRUE(runUntil([&] { return resolver.scope().value() == BandScope{true, true}; }));
}

} // namespace
