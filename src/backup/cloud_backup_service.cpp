/*
 * Moves library snapshots between this device and the account's cloud slot by way of scratch
 * files. A backup the user asks for enters at backUpNow, one started by a sign-in at
 * backUpAutomatically; both reach runBackUp, which checks consent before the work and again just
 * before the upload. A restore downloads the file and checks that it is not empty before the
 * library is replaced. bindAuth must have run before sign-ins have any effect. The coroutines
 * started by a sign-in can outlast the service, so onSignedIn and backUpAutomatically test a token
 * of m_life before they use its members again.
 */
#include "backup/cloud_backup_service.h"

#include "backup/cloud_backup_errors.h"
#include "backup/device_identity.h"
#include "backup/remote_backup_store.h"
#include "common/async/fire_and_forget.h"
#include "common/async/timeout.h"
#include "common/clock.h"
#include "common/errors.h"
#include "common/log.h"
#include "data/repository/band_repository.h"
#include "data/repository/band_sync_eligibility.h"
#include "data/repository/first_value.h"
#include "data/repository/note_repository.h"
#include "data/repository/pdf_chart_repository.h"
#include "data/repository/repositories.h"
#include "data/repository/setlist_repository.h"
#include "data/repository/song_art_repository.h"
#include "data/repository/song_repository.h"
#include "data/snapshot/library_snapshot_service.h"
#include "settings/band_state.h"
#include "sync/account/auth_service.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace {

const QString kBackupPrefix = QStringLiteral("stagequire_cloud_backup_");
const QString kRestorePrefix = QStringLiteral("stagequire_cloud_restore_");

void logSkipped(const QString &reason)
{
    logDebug(QStringLiteral("Automatic cloud backup skipped: ") + reason);
}

// Takes the first value of a watched list and counts its rows, so the whole list is loaded for the
// count.
template<typename T>
Task<qint64> countOf(WatchedPtr<std::vector<T>> watched)
{
    Task<std::vector<T>> reading = firstValue(std::move(watched));
    const std::vector<T> rows = co_await reading;
    co_return qint64(rows.size());
}

} // namespace

// The scratch space takes its clock from m_services, as the parameter has been moved from by then.
// m_services must therefore stay declared before m_scratch.
CloudBackupService::CloudBackupService(Services services, QString scratchRoot)
    : m_services(std::move(services)), m_scratch(std::move(scratchRoot), m_services.clock)
{
}

CloudBackupService::~CloudBackupService()
{
    // Ends the tokens while the members still exist, so a coroutine that resumes later sees that
    // the service is gone.
    m_life.end();
}

void CloudBackupService::bindAuth(AuthService &auth, MayRunUnattended mayRunUnattended, std::function<Task<>()> bootstrap,
                                  std::function<void()> reportBackupSettled)
{
    // The old subscription goes first and the new one is made last, so no event meets a mix of old
    // and new callbacks.
    m_authState = StreamSubscription();
    m_auth = &auth;
    m_mayRunUnattended = std::move(mayRunUnattended);
    m_bootstrap = std::move(bootstrap);
    m_reportBackupSettled = std::move(reportBackupSettled);
    m_authState = auth.authStateChanges().listen({[this](const std::optional<AuthUser> &user) {
                                                      // Signed-out and anonymous events start nothing.
                                                      if (user && !user->isAnonymous())
                                                          fireAndForget(onSignedIn(*user), QStringLiteral("cloud backup"));
                                                  },
                                                  {},
                                                  {}});
}

Task<> CloudBackupService::onSignedIn(AuthUser user)
{
    // Taken before the first wait, while the service surely exists.
    const LifeToken alive = m_life.token();
    const QString uid = user.uid();
    Task<bool> asking = m_mayRunUnattended(uid);
    const bool mayRun = co_await asking;
    if (!alive)
        co_return;
    // A refused run returns without reporting. The later returns report through
    // m_reportBackupSettled as long as the service lives.
    if (!mayRun) {
        logSkipped(QStringLiteral("cloud launch guard is paused"));
        co_return;
    }
    try {
        Task<> settling = m_bootstrap();
        co_await settling;
    } catch (...) {
        // Going on after a failed bootstrap cannot store an empty library, because
        // tryAutomaticBackup refuses one.
        logDebug(QStringLiteral("awaitLibrarySettled failed, backing up anyway: ") + describeException(std::current_exception()));
    }
    if (!alive)
        co_return;
    // The waits above leave time to sign out or switch accounts, so the uid of the event is
    // compared with the current user before anything is uploaded.
    const std::optional<AuthUser> current = m_auth->currentUser();
    if (!current || current->uid() != uid) {
        logSkipped(QStringLiteral("signed-in identity changed while awaiting library settle - not backing up under a stale uid"));
        m_reportBackupSettled();
        co_return;
    }
    // Copied because a second bindAuth may replace the member while the backup runs. The guard
    // calls the copy however the backup ends, unless the service is gone.
    const std::function<void()> report = m_reportBackupSettled;
    const auto settled = qScopeGuard([alive, report] {
        if (alive)
            report();
    });
    Task<std::optional<DeviceSnapshotSummary>> backingUp = backUpAutomatically(uid);
    co_await backingUp;
}

// Asks the store anew on each call and keeps no copy, which lets requireConsent notice a change
// between its two checks.
Task<CloudBackupStatus> CloudBackupService::status(QString userId)
{
    Task<QString> identifying = m_services.identity.id();
    const QString deviceId = co_await identifying;
    Task<std::vector<DeviceSnapshotSummary>> listing = m_services.store.listSnapshots(userId);
    std::vector<DeviceSnapshotSummary> entries = co_await listing;
    co_return CloudBackupStatus::from(deviceId, std::move(entries));
}

// If the first call comes at 1000, a call at 5000 still returns 1000, until
// clearStatusFetchDeadline drops the entry.
qint64 CloudBackupService::statusFetchDeadlineStart(const QString &userId)
{
    const auto found = m_statusFetchStarts.constFind(userId);
    if (found != m_statusFetchStarts.constEnd())
        return *found;
    const qint64 now = m_services.clock.nowUtcMillis();
    m_statusFetchStarts.insert(userId, now);
    return now;
}

// Walks the bands one after another, awaiting each count before the next is started, so changes
// made meanwhile may show in part of the totals.
Task<LibraryBackupSummary> CloudBackupService::buildSummary()
{
    Repositories &repositories = m_services.repositories;
    Task<std::vector<Band>> listing = firstValue(repositories.bands().watchAll());
    const std::vector<Band> bands = co_await listing;
    LibraryBackupSummary summary;
    for (const Band &band : bands) {
        summary.bandNames << band.name();
        Task<qint64> songs = countOf(repositories.songs().watchAllSummaries(band.id()));
        const qint64 songCount = co_await songs;
        Task<qint64> setlists = countOf(repositories.setlists().watchAll(band.id()));
        summary.setlistCount += int(co_await setlists);
        Task<qint64> notes = countOf(repositories.notes().watchAll(band.id()));
        summary.noteCount += int(co_await notes);
        Task<qint64> pdfCharts = repositories.pdfCharts().countForBand(band.id());
        summary.pdfChartCount += int(co_await pdfCharts);
        Task<qint64> songArt = repositories.songArt().countForBand(band.id());
        summary.songArtCount += int(co_await songArt);
        summary.songCount += int(songCount);
        // A server-backed band with 10 songs that is not marked unsynced adds 10 to songCount and
        // 1 to syncedBandCount. Another band with 4 songs that fails either test brings songCount
        // to 14 and localOnlySongCount to 4.
        if (isServerBacked(band) && !m_services.unsynced.contains(band.id()))
            ++summary.syncedBandCount;
        else
            summary.localOnlySongCount += int(songCount);
    }
    co_return summary;
}

Task<DeviceSnapshotSummary> CloudBackupService::backUpNow(QString userId, std::optional<LibraryBackupSummary> library,
                                                          std::optional<DeviceSnapshotSummary> replacing)
{
    // Not a coroutine itself: an optional parameter of a coroutine is destroyed twice by g++ 12.
    const bool hasLibrary = library.has_value();
    // The flags tell an empty value from a missing one: an empty summary that was passed in is
    // used as it is, and only a missing one makes runBackUp count the library.
    const bool hasReplacing = replacing.has_value();
    return runBackUp(std::move(userId), hasLibrary, library.value_or(LibraryBackupSummary()), hasReplacing,
                     replacing.value_or(DeviceSnapshotSummary()));
}

// Returns quietly when a backup would replace nothing that needs consent. If device B holds the
// slot, a replacing summary that names B passes, while none at all or one that names C throws.
Task<> CloudBackupService::requireConsent(QString userId, bool hasReplacing, DeviceSnapshotSummary replacing)
{
    Task<CloudBackupStatus> checking = status(userId);
    const CloudBackupStatus current = co_await checking;
    // Consent covers the device that holds the slot, whichever of its backups the user saw.
    const std::optional<DeviceSnapshotSummary> replaced = current.replacedOnBackup();
    if (replaced && (!hasReplacing || replacing.deviceId != replaced->deviceId))
        throw CloudBackupConsentRequired(*replaced);
}

Task<DeviceSnapshotSummary> CloudBackupService::runBackUp(QString userId, bool hasLibrary, LibraryBackupSummary library,
                                                          bool hasReplacing, DeviceSnapshotSummary replacing)
{
    // Checked first so that a backup without consent fails before the library is counted and the
    // snapshot written.
    Task<> consenting = requireConsent(userId, hasReplacing, replacing);
    co_await consenting;
    Task<QString> identifying = m_services.identity.id();
    const QString deviceId = co_await identifying;
    Task<QString> naming = m_services.identity.name();
    const QString deviceName = co_await naming;
    if (!hasLibrary) {
        Task<LibraryBackupSummary> summarising = buildSummary();
        library = co_await summarising;
    }
    // This lambda is a coroutine and reads its captures through the function object, so that
    // object must live until the upload has ended.
    std::function<Task<DeviceSnapshotSummary>(QString)> upload = [this, userId, hasReplacing, replacing, deviceId, deviceName,
                                                                  library](QString snapshotPath) -> Task<DeviceSnapshotSummary> {
        Task<> writing = m_services.snapshots.backupCloudScopeTo(snapshotPath);
        co_await writing;
        // Another device may have backed up while the snapshot was written.
        Task<> consenting = requireConsent(userId, hasReplacing, replacing);
        co_await consenting;
        // The time is taken after the snapshot and the second consent check. The same summary goes
        // to the store and back to the caller.
        const DeviceSnapshotSummary summary{kAccountSlot, deviceId, deviceName,
                                            QDateTime::fromMSecsSinceEpoch(m_services.clock.nowUtcMillis(), Qt::UTC), library};
        Task<> uploading = m_services.store.upload(snapshotPath, summary, userId);
        co_await uploading;
        co_return summary;
    };
    Task<DeviceSnapshotSummary> using_ = m_scratch.use<DeviceSnapshotSummary>(kBackupPrefix, upload);
    co_return co_await using_;
}

Task<std::optional<DeviceSnapshotSummary>> CloudBackupService::backUpAutomatically(QString userId)
{
    // No wait lies between this test and setting the flag, so a second call on the same thread
    // finds it set and returns none.
    if (m_automaticRunning)
        co_return std::nullopt;
    m_automaticRunning = true;
    const LifeToken alive = m_life.token();
    // Clears the flag on success, skip and failure alike; otherwise one failed backup would block
    // the later ones. The token keeps it from writing to a destroyed service.
    const auto clear = qScopeGuard([this, alive] {
        if (alive)
            m_automaticRunning = false;
    });
    try {
        Task<std::optional<DeviceSnapshotSummary>> trying = tryAutomaticBackup(userId);
        co_return co_await trying;
    } catch (...) {
        // Failures end here as a log line, including a refused consent, since nobody is waiting to
        // answer for an unattended backup.
        logSkipped(describeException(std::current_exception()));
    }
    co_return std::nullopt;
}

Task<std::optional<DeviceSnapshotSummary>> CloudBackupService::tryAutomaticBackup(QString userId)
{
    Task<CloudBackupStatus> checking = status(userId);
    const CloudBackupStatus current = co_await checking;
    if (!current.canBackUpSilently())
        co_return std::nullopt;
    // An empty account backup does not count as recent and may be replaced at once. Otherwise one
    // made 23 hours ago (82,800,000 ms) is below the limit of 86,400,000 ms and skips this run,
    // while one of exactly 24 hours does not.
    if (current.accountSnapshot && !current.accountSnapshot->library.isEmpty()) {
        const qint64 ageMillis = m_services.clock.nowUtcMillis() - current.accountSnapshot->backedUpAt.toMSecsSinceEpoch();
        if (ageMillis < std::chrono::duration_cast<std::chrono::milliseconds>(kAutomaticInterval).count())
            co_return std::nullopt;
    }
    Task<LibraryBackupSummary> summarising = buildSummary();
    const LibraryBackupSummary library = co_await summarising;
    // isEmpty() looks at songs, setlists, notes, charts and art but not at band names, so a
    // library of bands without content is skipped too.
    if (library.isEmpty()) {
        logSkipped(QStringLiteral("local library is still empty (bootstrap likely mid-flight) - not writing a degenerate snapshot"));
        co_return std::nullopt;
    }
    // Passes the summary just built, so it is not counted twice, and no consent. If another device
    // has taken the slot meanwhile, requireConsent throws and backUpAutomatically logs it.
    Task<DeviceSnapshotSummary> backingUp = runBackUp(userId, true, library, false, DeviceSnapshotSummary());
    co_return co_await backingUp;
}

// Turns each failure of the download into CloudSnapshotDownloadFailed, so the caller has one type
// to handle.
Task<> CloudBackupService::downloadInto(QString path, QString userId, QString slotId)
{
    try {
        Task<> fetching = withTimeout(m_services.store.download(path, slotId, userId), kDownloadLimit, m_services.clock,
                                      QStringLiteral("backup download"));
        co_await fetching;
    } catch (const TimeoutError &) {
        // Must stand before the catch-all, which would also take a TimeoutError. The 120 seconds
        // are shown as 2 minutes.
        throw CloudSnapshotDownloadFailed(QStringLiteral("The backup did not finish downloading within %1 minutes")
                                              .arg(std::chrono::duration_cast<std::chrono::minutes>(kDownloadLimit).count()));
    } catch (...) {
        throw CloudSnapshotDownloadFailed(QStringLiteral("The backup could not be downloaded: ") +
                                          describeException(std::current_exception()));
    }
    // A download can end without an error and still leave no file or an empty one, which must not
    // reach the restore.
    const QFileInfo file(path);
    if (!file.exists() || file.size() == 0)
        throw CloudSnapshotDownloadFailed(QStringLiteral("The backup could not be downloaded - the cloud copy arrived empty"));
}

Task<LibraryRestoreResult> CloudBackupService::restore(QString userId, QString slotId)
{
    std::function<Task<LibraryRestoreResult>(QString)> restoring = [this, userId,
                                                                    slotId](QString snapshotPath) -> Task<LibraryRestoreResult> {
        // A failed download throws here, so the step that replaces the library is not reached.
        Task<> downloading = downloadInto(snapshotPath, userId, slotId);
        co_await downloading;
        // Nothing on the device changed before this step; it checks the file before it writes.
        Task<LibraryRestoreResult> replacing = m_services.snapshots.restoreCloudScopeFrom(snapshotPath);
        const LibraryRestoreResult result = co_await replacing;
        // The library is already restored at this point, so a failure to bring back the pictures
        // is only logged and the caller still gets the result.
        if (m_services.backfillTourArt) {
            try {
                Task<int> backfilling = m_services.backfillTourArt();
                co_await backfilling;
            } catch (...) {
                logDebug(QStringLiteral("backfillFirstRunTourArt failed after restore: ") + describeException(std::current_exception()));
            }
        }
        co_return result;
    };
    Task<LibraryRestoreResult> using_ = m_scratch.use<LibraryRestoreResult>(kRestorePrefix, restoring);
    co_return co_await using_;
}

Task<> CloudBackupService::removeLegacySnapshot(QString userId, QString slotId)
{
    // Comes before the store is asked, as this is the only check of the slot made here.
    guardDeletableSlot(slotId);
    Task<> deleting = m_services.store.deleteSlot(slotId, userId);
    co_await deleting;
}
