#include "signin/identity_mirror.h"

#include "band_rules/note_ownership.h"
#include "common/async/fire_and_forget.h"
#include "data/repository/local_identity.h"
#include "data/repository/repositories.h"
#include "sync/account/auth_service.h"

namespace {

// In order: the attribution of signed-out writes moves to a first sign-in, the account joins the
// device's known accounts, and a new account's held-back notes sync again.
Task<> recordSignedIn(AuthUser user, bool firstSignIn, bool uidChanged, Repositories &repositories)
{
    if (firstSignIn)
        co_await repositories.migrateAttribution(kLocalUser, user.uid());
    co_await rememberDeviceIdentity(repositories.settings(), user.isAnonymous(), user.uid());
    if (uidChanged)
        co_await reuniteQuarantinedNotes(repositories, user.uid());
}

// The identity is set before any wait, so it always ends equal to the latest event even while an
// earlier event's migration still runs.
void mirrorAuthEvent(const std::optional<AuthUser> &user, LocalIdentity &identity, Repositories &repositories)
{
    const std::optional<QString> previousUid = identity.uid();
    identity.setIsAnonymous(user && user->isAnonymous());
    identity.setUid(user ? std::optional<QString>(user->uid()) : std::nullopt);
    identity.markAuthResolved();
    if (user)
        fireAndForget(recordSignedIn(*user, !previousUid, previousUid != user->uid(), repositories), QStringLiteral("identity mirror"));
}

} // namespace

StreamSubscription syncIdentityToAuth(AuthService &auth, LocalIdentity &identity, Repositories &repositories)
{
    return auth.authStateChanges().listen(
        {[&identity, &repositories](const std::optional<AuthUser> &user) { mirrorAuthEvent(user, identity, repositories); }, {}, {}});
}
