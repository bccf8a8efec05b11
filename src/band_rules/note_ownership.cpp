/*
 * Remembers which accounts have signed in on this device and lets an account's held-back notes
 * sync again. Sign-ins go into one of two uid sets in the settings; foreignRealIdentities combines
 * both sets with the user ids found in memberships, while reuniteQuarantinedNotes works from the
 * uid's memberships and the band list and leaves the settings alone.
 */
#include "band_rules/note_ownership.h"

#include "common/log.h"
#include "data/repository/band_repository.h"
#include "data/repository/band_sync_eligibility.h"
#include "data/repository/first_value.h"
#include "data/repository/local_identity.h"
#include "data/repository/membership_repository.h"
#include "data/repository/note_repository.h"
#include "data/repository/repositories.h"
#include "data/repository/settings_string_set.h"

Task<> rememberDeviceIdentity(SettingsRepository &settings, bool isGuest, QString uid)
{
    co_await addToSettingsStringSet(settings, isGuest ? kKnownAnonymousUidsKey : kKnownGoogleUidsKey, std::move(uid));
}

Task<QSet<QString>> foreignRealIdentities(QString uid, Repositories &repositories)
{
    QSet<QString> foreign = co_await repositories.memberships().distinctUserIds();
    const QStringList guests = co_await readSettingsStringSet(repositories.settings(), kKnownAnonymousUidsKey);
    for (const QString &guest : guests)
        foreign.remove(guest);
    // Added after the guests are taken out, so a uid found in both sets counts as real.
    const QStringList real = co_await readSettingsStringSet(repositories.settings(), kKnownGoogleUidsKey);
    for (const QString &account : real)
        foreign.insert(account);
    // Taken out last, because the known real accounts just added may include uid itself.
    foreign.remove(uid);
    foreign.remove(kLocalUser);
    co_return foreign;
}

Task<qint64> reuniteQuarantinedNotes(Repositories &repositories, QString uid)
{
    const QSet<QString> memberOf = co_await repositories.memberships().bandIdsForUser(uid);
    if (memberOf.isEmpty())
        co_return 0;
    const std::vector<Band> bands = co_await firstValue(repositories.bands().watchAll());
    QStringList kept;
    for (const Band &band : bands) {
        // Membership alone is not enough: a band kept only on this device has no server to send
        // the notes to.
        if (isServerBacked(band) && memberOf.contains(band.id()))
            kept << band.id();
    }
    if (kept.isEmpty())
        co_return 0;
    const qint64 count = co_await repositories.notes().resumeSyncForOwner(kept, uid);
    if (count > 0)
        logDebug(QStringLiteral("Note ownership: %1 quarantined note(s) resumed syncing under their own owner").arg(count));
    co_return count;
}
