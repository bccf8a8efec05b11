/*
 * Carries out what a user does with bands: creating, joining, renaming, deleting, leaving,
 * switching and merging. An operation that involves the server first obtains an ID token or user
 * id, then calls the server, and writes local rows once that call succeeded, so a refusal leaves
 * the local band rows as they were. The active band and the set of unsynced bands live both in the
 * settings and in memory holders; the settings are written first. Operations that remove a band
 * stop its sync before touching its rows, and then choose another active band if needed.
 */
#include "band/band_manager.h"

#include "band/join_api_client.h"
#include "band/join_api_exception.h"
#include "band_rules/band_names.h"
#include "band_rules/edit_rights.h"
#include "band_rules/member_role.h"
#include "band_rules/note_ownership.h"
#include "band_rules/remote_member_store.h"
#include "common/async/one_shot_signal.h"
#include "common/async/timeout.h"
#include "common/errors.h"
#include "common/log.h"
#include "data/repository/band_repository.h"
#include "data/repository/band_sync_eligibility.h"
#include "data/repository/first_value.h"
#include "data/repository/local_identity.h"
#include "data/repository/membership_repository.h"
#include "data/repository/note_repository.h"
#include "data/repository/setlist_repository.h"
#include "data/repository/settings_repository.h"
#include "signin/sign_in_cancellation.h"
#include "sync/account/auth_service.h"

namespace {

// The code createLocalBand() gives a band; activateAndPersist() recognises such bands by it.
const QString kLocalCode = QStringLiteral("LOCAL1");
const QString kActiveBandKey = QStringLiteral("activeBandId");
const QString kUnsyncedKey = QStringLiteral("unsyncedBandIds");

} // namespace

QString redactUid(const std::optional<QString> &uid)
{
    if (!uid)
        return QStringLiteral("none");
    // "abcdefghij" becomes "...efghij"; an id of six characters or fewer is returned whole.
    return uid->size() > 6 ? QStringLiteral("...") + uid->right(6) : *uid;
}

BandManager::BandManager(BandManagerServices services) : m(std::move(services)) {}

BandManager::~BandManager()
{
    m_life.end();
}

QString BandManager::updatedBy() const
{
    return m.identity.updatedBy();
}

std::optional<QString> BandManager::signedInUid() const
{
    const std::optional<AuthUser> user = m.auth.currentUser();
    return user ? std::optional(user->uid()) : std::nullopt;
}

Task<std::vector<Band>> BandManager::bandList()
{
    co_return co_await firstValue(m.repositories.bands().watchAll());
}

// --- ID tokens ---

Task<std::optional<QString>> BandManager::tryGetIdToken()
{
    // A timeout and any other failure both come back as no token, which lets tokenOrRecover()
    // answer them all with a recovery sign-in.
    try {
        Task<std::optional<QString>> token = withTimeout(m.auth.getIdToken(), kTokenWait, m.clock, QStringLiteral("ID token"));
        co_return co_await token;
    } catch (...) {
        co_return std::nullopt;
    }
}

Task<std::optional<QString>> BandManager::tokenOrRecover(std::chrono::milliseconds recoveryLimit)
{
    // Two tries with a sign-in between them: an available token returns at once, otherwise
    // recovery runs and the token is asked for again. That second try can also come back empty,
    // which requireIdToken() reports as "Not signed in".
    std::optional<QString> token = co_await tryGetIdToken();
    if (token)
        co_return token;
    const std::optional<AuthUser> user = m.auth.currentUser();
    // A Google sign-in would switch an account of any other kind: those fail as signed out.
    if (!user || user->isAnonymous() || !user->signedInWithGoogle())
        co_return std::nullopt;
    const std::function<Task<>()> signIn = [this] { return recoverSignIn(); };
    Task<> recovery = m_recovery.run(signIn);
    // A limit of zero waits for the sign-in as long as it takes.
    if (recoveryLimit.count() > 0) {
        bool timedOut = false;
        try {
            Task<> limited = withTimeout(std::move(recovery), recoveryLimit, m.clock, QStringLiteral("recovery sign-in"));
            co_await limited;
        } catch (const TimeoutError &) {
            timedOut = true;
        }
        // The sign-in itself goes on; only this wait ends.
        if (timedOut)
            throw SignInCancelledException(true);
    } else {
        co_await recovery;
    }
    co_return co_await tryGetIdToken();
}

Task<QString> BandManager::requireIdToken(std::chrono::milliseconds recoveryLimit)
{
    const std::optional<QString> token = co_await tokenOrRecover(recoveryLimit);
    if (!token)
        throw StateError(QStringLiteral("Not signed in"));
    co_return *token;
}

Task<> BandManager::recoverSignIn()
{
    co_await m.auth.signInWithGoogle(nullptr);
}

// --- Local writes shared by the operations ---

Task<Band> BandManager::refreshServerFacts(Band band, QString code, QString name)
{
    // Normalised as the other code writes here are, so " ab12cd " equals a stored "AB12CD" and
    // causes no write.
    const QString newCode = code.trimmed().toUpper();
    const QString newName = boundedBandName(name);
    const bool codeChanged = newCode != band.bandCode();
    // An empty name from the server never replaces the one already stored.
    const bool nameChanged = !newName.isEmpty() && newName != band.name();
    // Returning early also leaves the row's updatedBy as it was.
    if (!codeChanged && !nameChanged)
        co_return band;
    BandChanges changes;
    if (codeChanged)
        changes.bandCode = newCode;
    if (nameChanged)
        changes.name = newName;
    changes.updatedBy = updatedBy();
    co_return co_await m.repositories.bands().update(band.copyWith(changes));
}

Task<> BandManager::upsertOwnMembership(QString bandId, QString displayName, MembershipRole role)
{
    const std::optional<QString> uid = signedInUid();
    // Without a signed-in user there is no id to record a membership under, so nothing is written.
    if (!uid)
        co_return;
    MembershipRepository &memberships = m.repositories.memberships();
    const std::vector<Membership> rows = co_await firstValue(memberships.watchAll(bandId));
    // The pointer leads into rows, which must therefore outlive the update below.
    const Membership *own = ownMembership(rows, uid);
    if (own == nullptr) {
        co_await memberships.create(bandId, *uid, displayName, role, updatedBy());
    } else if (own->role() != role || own->displayName() != displayName) {
        MembershipChanges changes;
        changes.role = role;
        changes.displayName = displayName;
        changes.updatedBy = updatedBy();
        co_await memberships.update(own->copyWith(changes));
    }
}

Task<> BandManager::writeUnsyncedIds(QStringList ids)
{
    // If this write fails, the exception leaves the holder unchanged. Otherwise the holder is
    // adjusted by difference: holding a and b with new ids b and c, it unflags a and flags b and
    // c.
    co_await m.repositories.settings().set(kUnsyncedKey, ids.join(QLatin1Char(',')));
    // The holder follows the stored set.
    for (const QString &id : m.unsynced.value()) {
        if (!ids.contains(id))
            m.unsynced.unflag(id);
    }
    for (const QString &id : ids)
        m.unsynced.flag(id);
}

Task<> BandManager::markUnsynced(QString bandId)
{
    QStringList ids = m.unsynced.value();
    if (ids.contains(bandId))
        co_return;
    ids << bandId;
    co_await writeUnsyncedIds(ids);
}

Task<> BandManager::clearUnsynced(QString bandId)
{
    // Cleared even when the band is not in the unsynced set and the method returns just below.
    m_carryOverFailures.unflag(bandId);
    QStringList ids = m.unsynced.value();
    // A band that was not flagged needs neither a settings write nor a resumed sync.
    if (!ids.removeOne(bandId))
        co_return;
    co_await writeUnsyncedIds(ids);
    // Comes after the set is rewritten, because isLocalOnly() counts a band as local for as long
    // as it is flagged.
    if (signedInUid())
        m.activeSync.resumeActiveBand(bandId);
}

Task<> BandManager::activate(QString bandId)
{
    // Stored before the holder changes, so a failed write leaves the current band active in
    // memory.
    co_await m.repositories.settings().set(kActiveBandKey, bandId);
    m.activeBand.set(bandId);
}

Task<> BandManager::activateAndPersist(std::vector<Band> bands)
{
    // Picks in three steps: the first local band that is not pristine, else the first
    // server-backed band, else the first of the list. Given a pristine local band, a cloud band
    // and an edited local band, the edited one wins although it comes last. The list must not be
    // empty, since the last step takes its front; promoteActiveBandAfterRemoval() checks that.
    for (const Band &band : bands) {
        if (band.bandCode() != kLocalCode)
            continue;
        const bool pristine = co_await bandIsPristine(band.id(), m.repositories, m.shippedSamples);
        if (!pristine) {
            co_await activate(band.id());
            co_return;
        }
    }
    const auto cloud = std::find_if(bands.begin(), bands.end(), [](const Band &band) { return isServerBacked(band); });
    co_await activate(cloud != bands.end() ? cloud->id() : bands.front().id());
}

Task<bool> BandManager::isActiveBand(Band band)
{
    // The holder is asked first and the stored setting only when it is empty.
    std::optional<QString> activeId = m.activeBand.value();
    if (!activeId)
        activeId = co_await m.repositories.settings().get(kActiveBandKey);
    const std::vector<Band> bands = co_await bandList();
    const bool listed = activeId && std::any_of(bands.begin(), bands.end(), [&](const Band &b) { return b.id() == *activeId; });
    if (listed)
        co_return *activeId == band.id();
    // An active id that is missing from the list counts as the first band: with "x" stored and
    // bands a and b, a is active.
    co_return !bands.empty() && bands.front().id() == band.id();
}

Task<> BandManager::promoteActiveBandAfterRemoval()
{
    // Read again after the removal, so the removed band is not a candidate. With no bands left,
    // the active id stays as it was.
    std::vector<Band> bands = co_await bandList();
    if (!bands.empty())
        co_await activateAndPersist(std::move(bands));
}

Task<> BandManager::adoptLocalNotes(Band band)
{
    const std::optional<QString> uid = signedInUid();
    // Ownership is reassigned just for a band that is not yet server-backed, and needs a user to
    // give the notes to.
    if (isServerBacked(band) || !uid)
        co_return;
    // Notes of these identities are not handed to the current user; they make up the quarantined
    // count.
    const QSet<QString> foreign = co_await foreignRealIdentities(*uid, m.repositories);
    const NoteOwnershipCounts counts = co_await m.repositories.notes().reassignOwner(band.id(), *uid, foreign);
    if (counts.quarantined > 0)
        logDebug(QStringLiteral("Note ownership: %1 note(s) adopted, %2 left with another account on this device")
                     .arg(counts.adopted)
                     .arg(counts.quarantined));
}

Task<> BandManager::reuniteNotes()
{
    if (const std::optional<QString> uid = signedInUid())
        co_await reuniteQuarantinedNotes(m.repositories, *uid);
}

// --- Band operations ---

Task<Band> BandManager::createLocalBand(QString name)
{
    const Band band = co_await m.repositories.bands().create(boundedBandName(name), kLocalCode, updatedBy());
    co_await activate(band.id());
    co_return band;
}

Task<Band> BandManager::createBand(Band band, QString displayName, QString name)
{
    const std::optional<AuthUser> user = m.auth.currentUser();
    // Creating a band takes a Google account: a signed-out user signs in, while an anonymous one
    // has the account linked to the existing user.
    if (!user) {
        co_await m.auth.signInWithGoogle(nullptr);
    } else if (user->isAnonymous()) {
        co_await m.auth.linkGoogleAccount(nullptr);
    }
    const QString token = co_await requireIdToken();
    const QString bandName = boundedBandName(name);
    // The server is given the local band's id, so rows that refer to the band need no new key.
    const JoinApiCreatedBand created = co_await m.joinApi.createBand(band.id(), displayName, token, bandName);
    // Takes the band as it was before the server's code is written; adoptLocalNotes() does nothing
    // for a server-backed one.
    co_await adoptLocalNotes(band);
    BandChanges changes;
    changes.name = bandName;
    changes.bandCode = created.code.trimmed().toUpper();
    changes.updatedBy = updatedBy();
    const Band written = co_await m.repositories.bands().update(band.copyWith(changes));
    co_await upsertOwnMembership(band.id(), displayName, MembershipRole::Leader);
    co_await activate(band.id());
    co_return written;
}

Task<Band> BandManager::joinBand(QString code, QString displayName)
{
    // Joining is open to anonymous users, unlike creating a band.
    if (!m.auth.currentUser())
        co_await m.auth.signInAnonymously();
    const QString token = co_await requireIdToken();
    const JoinApiJoinResult joined = co_await m.joinApi.join(code, displayName, token);
    // The id comes from outside and becomes the key of a local row, so it is checked before the
    // first lookup.
    if (!isValidBandId(joined.bandId))
        throw StateError(QStringLiteral("The join service answered a band id that is not valid"));
    BandRepository &bands = m.repositories.bands();
    std::optional<Band> row = co_await bands.getById(joined.bandId);
    // A band that was deleted on this device is restored under its old id and read again, because
    // the copy in hand still says deleted. A band never seen here is created below with the
    // server's id.
    if (row && row->deleted()) {
        co_await bands.restore(joined.bandId, updatedBy());
        row = co_await bands.getById(joined.bandId);
    }
    if (!row)
        row = co_await bands.create(boundedBandName(joined.name), code.trimmed().toUpper(), updatedBy(), joined.bandId);
    // Brings an older row up to the code just used and the server's name; a row that already
    // matches is not written.
    const Band band = co_await refreshServerFacts(*row, code, joined.name);
    co_await upsertOwnMembership(band.id(), displayName, roleFromWire(joined.role));
    // This can resume sync, so the band and the own membership are written before it.
    co_await clearUnsynced(band.id());
    co_await reuniteNotes();
    co_await activate(band.id());
    co_return band;
}

Task<> BandManager::renameBand(Band band, QString name)
{
    // Includes server-backed bands flagged as unsynced: their new name is written locally without
    // a server call.
    if (isLocalOnly(band)) {
        co_await renameLocalBand(std::move(band), std::move(name));
        co_return;
    }
    const QString token = co_await requireIdToken();
    const QString bandName = boundedBandName(name);
    co_await m.joinApi.renameBand(band.id(), token, bandName);
    BandChanges changes;
    changes.name = bandName;
    changes.updatedBy = updatedBy();
    co_await m.repositories.bands().update(band.copyWith(changes));
}

Task<> BandManager::renameLocalBand(Band band, QString name)
{
    // Repeated here so that a direct call cannot rename a synced band behind the server's back.
    if (!isLocalOnly(band))
        throw StateError(QStringLiteral("Only local-only bands can be renamed"));
    BandChanges changes;
    changes.name = boundedBandName(name);
    changes.updatedBy = updatedBy();
    co_await m.repositories.bands().update(band.copyWith(changes));
}

Task<QString> BandManager::rotateCode(Band band)
{
    const QString token = co_await requireIdToken();
    const QString code = co_await m.joinApi.rotateCode(band.id(), token);
    BandChanges changes;
    // The row gets the normalised code, while the caller gets it as the server sent it.
    changes.bandCode = code.trimmed().toUpper();
    changes.updatedBy = updatedBy();
    co_await m.repositories.bands().update(band.copyWith(changes));
    co_return code;
}

Task<> BandManager::deleteBand(Band band)
{
    // Has to be asked before the removal: afterwards the band is no longer listed and the first
    // remaining one would count as active.
    const bool wasActive = co_await isActiveBand(band);
    if (isServerBacked(band)) {
        const QString token = co_await requireIdToken(kDeleteRecoveryLimit);
        try {
            co_await m.joinApi.deleteBand(band.id(), token);
        } catch (const JoinApiException &error) {
            // A 404 with "not_found" means the server no longer has the band, so the local
            // deletion goes on and a repeated delete can finish. Any other error, including a 404
            // with a different code, leaves the local rows alone.
            if (error.statusCode() != 404 || error.error() != QLatin1String("not_found"))
                throw;
        }
    }
    // Stopped first, so the band is not being synced while its rows are marked deleted.
    m.activeSync.stopActiveBand(band.id());
    co_await m.repositories.cascadeSoftDelete(band.id(), updatedBy());
    if (wasActive)
        co_await promoteActiveBandAfterRemoval();
}

Task<> BandManager::leaveBand(Band band, RemoteMemberStore &memberStore)
{
    const bool wasActive = co_await isActiveBand(band);
    // A failure here ends the operation before anything local changes. A signed-out user has no
    // membership to remove and just retires the band on this device.
    if (const std::optional<QString> uid = signedInUid())
        co_await memberStore.removeMember(band.id(), *uid);
    m.activeSync.stopActiveBand(band.id());
    co_await m.repositories.retireBandLocally(band.id(), updatedBy());
    if (wasActive)
        co_await promoteActiveBandAfterRemoval();
}

Task<> BandManager::switchTo(QString bandId)
{
    co_await activate(std::move(bandId));
}

bool BandManager::isLocalOnly(const Band &band) const
{
    return !isServerBacked(band) || m.unsynced.contains(band.id());
}

Task<BandMergeCounts> BandManager::mergeLocalBandInto(Band source, Band target)
{
    // These checks come before the reads and writes, so a refused merge leaves both bands and
    // their sync as they were.
    if (isServerBacked(source))
        throw StateError(QStringLiteral("Only a local-only band merges into a cloud band"));
    if (!isServerBacked(target))
        throw StateError(QStringLiteral("A merge target must be a cloud band"));
    if (source.id() == target.id())
        throw StateError(QStringLiteral("A band cannot be merged into itself"));
    const std::optional<QString> uid = signedInUid();
    if (!uid)
        throw StateError(QStringLiteral("Not signed in"));
    const QSet<QString> foreign = co_await foreignRealIdentities(*uid, m.repositories);
    // Shipped sample songs, and below them the setlists made up of nothing else, are listed as
    // exclusions so that they do not end up in the cloud band.
    const QSet<QString> samples = co_await sampleSongIdsIn(source.id(), m.repositories, m.shippedSamples);
    QSet<QString> sampleOnlySetlists;
    const std::vector<Setlist> live = co_await firstValue(m.repositories.setlists().watchAll(source.id()));
    const std::vector<Setlist> trashed = co_await firstValue(m.repositories.setlists().watchDeleted(source.id()));
    // Trashed setlists are tested as well, since the source's deleted rows can include sample-only
    // ones.
    for (const std::vector<Setlist> *list : {&live, &trashed}) {
        for (const Setlist &setlist : *list) {
            if (setlistIsSampleOnly(setlist, samples))
                sampleOnlySetlists.insert(setlist.id());
        }
    }
    // Comes after the last read that can fail, so an error while gathering the exclusions does not
    // stop the source's sync.
    m.activeSync.stopActiveBand(source.id());
    BandMerge merge;
    merge.sourceBandId = source.id();
    merge.targetBandId = target.id();
    merge.newOwnerUid = *uid;
    merge.quarantinedUids = foreign;
    merge.excludedSongIds = samples;
    merge.excludedSetlistIds = sampleOnlySetlists;
    merge.updatedBy = updatedBy();
    const BandMergeCounts counts = co_await m.repositories.mergeBandInto(std::move(merge));
    if (counts.quarantinedNotes > 0)
        logDebug(QStringLiteral("Note ownership: %1 note(s) moved with the merge but left with another account on this device")
                     .arg(counts.quarantinedNotes));
    // Reached only when the merge succeeded; after a failure the active band is unchanged.
    co_await switchTo(target.id());
    co_return counts;
}
