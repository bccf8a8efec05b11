#include "auth/identity_mirror.h"

#include "auth/account/auth_service.h"
#include "common/async/fire_and_forget.h"
#include "repository/local_identity.h"
#include "repository/repositories.h"

namespace {

// The identity is set before any wait, so it always ends equal to the latest event even while an
// earlier event's migration still runs.
void mirrorAuthEvent(const std::optional<AuthUser> &user, LocalIdentity &identity, Repositories &repositories)
{
    const std::optional<QString> previousUid = identity.uid();
    identity.setIsAnonymous(user && user->isAnonymous());
    identity.setUid(user ? std::optional<QString>(user->uid()) : std::nullopt);
    identity.markAuthResolved();
    if (user && !previousUid)
        fireAndForget(repositories.migrateAttribution(kLocalUser, user->uid()), QStringLiteral("identity mirror"));
}

} // namespace

StreamSubscription syncIdentityToAuth(AuthService &auth, LocalIdentity &identity, Repositories &repositories)
{
    return auth.authStateChanges().listen(
        {[&identity, &repositories](const std::optional<AuthUser> &user) { mirrorAuthEvent(user, identity, repositories); }, {}, {}});
}
