/*
 * Runs one table through the rule that picks the name a prompt offers, each row taking away one
 * source so that the next in line has to answer.
 */
#include "screen_models/band/flows/band_flow_rules.h"

#include <gtest/gtest.h>

namespace {

// The membership id is derived from the user id, and band and role are the same for each row, so
// rows differ just in whose they are and what name they carry.
Membership row(const QString &userId, const QString &displayName)
{
    Membership::Fields fields;
    fields.id = QStringLiteral("m-") + userId;
    fields.bandId = QStringLiteral("b1");
    fields.userId = userId;
    fields.displayName = displayName;
    fields.role = MembershipRole::Member;
    return Membership(fields);
}

AuthUser user(bool anonymous, std::optional<QString> displayName)
{
    // The uid is fixed to "u", so a membership row made for "u" is this user's own and one for "v"
    // is somebody else's.
    return AuthUser({.uid = QStringLiteral("u"), .isAnonymous = anonymous, .displayName = std::move(displayName)});
}

} // namespace

TEST(BandFlowRulesTest, ThePromptsOfferTheNameInTheBandThenTheLastOneThenTheAccountsButNotAGuests)
{
    struct Case {
        const char *name;
        std::vector<Membership> memberships;
        std::optional<AuthUser> user;
        QString last;
        QString offered;
    };
    // The first row puts Vic ahead of Ana to show that the own row is found by user id and not by
    // position. An empty string counts as no name both in a membership and as the last name. The
    // guest has a display name, "Guest 42", and is still offered nothing.
    const Case cases[] = {
        {"own row first", {row("v", "Vic"), row("u", "Ana")}, user(false, "Account"), "Last", "Ana"},
        {"an empty own name falls through", {row("u", "")}, user(false, "Account"), "Last", "Last"},
        {"the last name before the account's", {}, user(false, "Account"), "Last", "Last"},
        {"the account's name", {}, user(false, "Account"), "", "Account"},
        {"a guest's name is no name", {}, user(true, "Guest 42"), "", ""},
        {"nobody signed in", {}, std::nullopt, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bandFlowRules::ownDisplayName(c.memberships, c.user, c.last), c.offered);
    }
}
