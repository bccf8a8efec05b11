/*
 * Settles small decisions for the band flows from values passed in, keeping no state between
 * calls. The two enum choices test first whether the band is server-backed, since a band that is
 * not can neither be left nor synced. The text helpers join their inputs in a fixed order, so
 * equal inputs give equal strings.
 */
#include "screen_models/band/flows/band_flow_rules.h"

#include "band_rules/edit_rights.h"
#include "data/repository/band_sync_eligibility.h"
#include "data/snapshot/library_snapshot_service.h"

namespace bandFlowRules {

QString ownDisplayName(const std::vector<Membership> &memberships, const std::optional<AuthUser> &user, const QString &lastDisplayName)
{
    const std::optional<QString> uid = user ? std::optional(user->uid()) : std::nullopt;
    // An empty own name counts as missing, so the search goes on to the last used name.
    if (const std::optional<QString> own = prefillDisplayName(memberships, uid); own && !own->isEmpty())
        return *own;
    if (!lastDisplayName.isEmpty())
        return lastDisplayName;
    if (!user || user->isAnonymous())
        return QString();
    return user->displayName().value_or(QString());
}

BandRemoval bandRemoval(const Band &band, bool memberDevice)
{
    if (!isServerBacked(band))
        return BandRemoval::deleteLocal;
    return memberDevice ? BandRemoval::leave : BandRemoval::deleteForEveryone;
}

ReSync reSyncOf(const Band &band, bool active, bool guardPaused, bool hasSyncNowHandler)
{
    if (!isServerBacked(band) || !active)
        return ReSync::nothing;
    // The guard is asked before the handler: a paused guard gives reconnect even when no sync-now
    // handler exists.
    if (guardPaused)
        return ReSync::reconnect;
    return hasSyncNowHandler ? ReSync::syncNow : ReSync::nothing;
}

QString mergeStateKey(const std::optional<QString> &uid, const std::vector<Band> &bands, QStringList unsyncedIds)
{
    QStringList ids;
    for (const Band &band : bands)
        ids << band.id();
    // Sorting makes the key independent of the order in which unsynced ids arrive, while band
    // order still counts. User u1 with bands b2, b1 and unsynced b9, b3 gives "u1#b2,b1#b3,b9".
    unsyncedIds.sort();
    return uid.value_or(QString()) + QLatin1Char('#') + ids.join(QLatin1Char(',')) + QLatin1Char('#') + unsyncedIds.join(QLatin1Char(','));
}

QString libraryRestoredText(const LibraryRestoreResult &result)
{
    QString text = QStringLiteral("Library restored. Safety copy saved to ") + result.safetyCopyPath + QLatin1Char('.');
    if (result.filePayloadsMissing)
        text += QStringLiteral(" Some PDF charts or artwork attachments could not be restored from this backup.");
    return text;
}

} // namespace bandFlowRules
