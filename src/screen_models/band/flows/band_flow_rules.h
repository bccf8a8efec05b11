#pragma once

#include "records/band.h"
#include "records/membership.h"
#include "sync/account/auth_user.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct LibraryRestoreResult;

// What the Rodo Dad's band flows decide before they ask anybody.
namespace bandFlowRules {

// The name the band prompts prefill: the user's own name in the selected band, else the name they
// last went by on this screen; else nothing for a guest or nobody, else the account's name.
QString ownDisplayName(const std::vector<Membership> &memberships, const std::optional<AuthUser> &user, const QString &lastDisplayName);

// Delete or leave: a member leaves a cloud band, a manager deletes it for everybody, and a local
// band is deleted from this device only.
enum class BandRemoval { leave, deleteForEveryone, deleteLocal };
BandRemoval bandRemoval(const Band &band, bool memberDevice);

// Re-sync acts only on the active cloud band: while the launch guard holds the cloud back it
// reconnects; else it syncs when a sync-now handler exists.
enum class ReSync { nothing, reconnect, syncNow };
ReSync reSyncOf(const Band &band, bool active, bool guardPaused, bool hasSyncNowHandler);

// The merge state is worked out again only when this changes: who is signed in, the bands in
// order and the unsynced ones.
QString mergeStateKey(const std::optional<QString> &uid, const std::vector<Band> &bands, QStringList unsyncedIds);

// "Library restored. Safety copy saved to <path>." and the sentence about missing attachments.
QString libraryRestoredText(const LibraryRestoreResult &result);

} // namespace bandFlowRules
