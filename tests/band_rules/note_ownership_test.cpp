/*
 * Checks who counts as another account on this device and when notes held back from syncing are
 * released. Identities come from two sources, band memberships and the sets kept in settings, and
 * the tests fill both before asking. Notes are first quarantined by a change of owner and then
 * reunited for a named user.
 */
#include "band/band_library.h"
#include "band_rules/note_ownership.h"
#include "common/log.h"
#include "data/repository/settings_string_set.h"
#include "support/qt_printers.h"

namespace {

struct NoteOwnershipTest : ::testing::Test, BandLibrary {};

} // namespace

TEST_F(NoteOwnershipTest, ForeignIdentitiesAreOtherRealAccountsSeenHereNeverTheUserOrLocalUser)
{
    const Band b = band("B", "BAND01");
    member(b.id(), "me", MembershipRole::Leader);
    member(b.id(), "guest", MembershipRole::Member);
    member(b.id(), "colleague", MembershipRole::Member);
    member(b.id(), "local-user", MembershipRole::Member);
    // The flag marks an anonymous identity, which lands in "knownAnonymousUids" and keeps "guest"
    // out of the foreign ones although it is also a band member.
    awaitTask(rememberDeviceIdentity(repositories.settings(), true, "guest"));
    awaitTask(rememberDeviceIdentity(repositories.settings(), false, "earlier-account"));
    awaitTask(rememberDeviceIdentity(repositories.settings(), false, "me"));
    awaitTask(addToSettingsStringSet(repositories.settings(), "knownGoogleUids", "local-user"));

    // "colleague" is known only through the membership and "earlier-account" only through the
    // settings, so both sources have to be read.
    EXPECT_EQ(awaitTask(foreignRealIdentities("me", repositories)), QSet<QString>({"colleague", "earlier-account"}));
    EXPECT_EQ(awaitTask(readSettingsStringSet(repositories.settings(), "knownAnonymousUids")), QStringList{"guest"});
}

TEST_F(NoteOwnershipTest, QuarantinedNotesResumeOnlyInTheOwnersLiveCloudBands)
{
    QStringList logged;
    ScopedLogSink sink{[&](LogChannel, const QString &line) { logged << line; }};
    const Band cloud = band("Cloud", "CLOUD1");
    const Band local = band("Local", "LOCAL1");
    member(cloud.id(), "me", MembershipRole::Leader);
    member(local.id(), "me", MembershipRole::Leader);
    const Song s = song(cloud.id(), "S");
    note(cloud.id(), s.id(), "other");
    note(cloud.id(), s.id(), "me");
    // Of the two notes, the one held is that of "me", which is why only the call for "me" below
    // releases one.
    const NoteOwnershipCounts held = awaitTask(repositories.notes().reassignOwner(cloud.id(), "other", {"me"}));
    ASSERT_EQ(held.quarantined, 1);

    EXPECT_EQ(awaitTask(reuniteQuarantinedNotes(repositories, "nobody")), 0);
    EXPECT_EQ(awaitTask(reuniteQuarantinedNotes(repositories, "me")), 1);
    EXPECT_TRUE(logged.contains("Note ownership: 1 quarantined note(s) resumed syncing under their own owner"));
}
