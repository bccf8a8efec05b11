/*
 * Gives a backup or restore its own folder for a database file and deletes that folder afterwards.
 * The template use() drives it: prepare() readies the root, sweeps old folders of the same prefix
 * and creates a new one, the action runs, and then release() deletes with retries, or removeOnce()
 * tries a single time when the object itself is gone. Failed deletions are logged rather than
 * thrown, so they never replace the action's own result or error.
 */
#include "backup/snapshot_scratch_space.h"

#include "common/async/delay.h"
#include "common/clock.h"
#include "common/errors.h"
#include "common/log.h"
#include "common/private_folder.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

constexpr qint64 kStaleAfterMillis = 60 * 60 * 1000;

// Removes the folder and what it holds; links inside are removed, never followed.
void removeFolder(const QString &path)
{
    // Tested first because removeRecursively() on a link to a folder would empty the folder it
    // points to.
    if (QFileInfo(path).isSymLink()) {
        if (!QFile::remove(path))
            throw StateError(QStringLiteral("cannot remove %1").arg(path));
        return;
    }
    // A folder that no longer exists counts as removed, so a retry after an outside deletion
    // succeeds.
    if (!QDir(path).removeRecursively())
        throw StateError(QStringLiteral("cannot remove %1").arg(path));
}

// One attempt; the failure, logged, when it is the last one.
bool attemptDelete(const std::function<void()> &action, bool last)
{
    try {
        action();
        return true;
    } catch (...) {
        if (last)
            logDebug(QStringLiteral("Snapshot workspace cleanup failed: ") + describeException(std::current_exception()));
        return false;
    }
}

} // namespace

QString SnapshotScratchSpace::defaultRoot()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A variable that is set but names a missing folder falls back to the cache location as well.
    const QString base = !runtime.isEmpty() && QDir(runtime).exists() ? runtime
                                                                      : QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return QDir(base).filePath(QStringLiteral("stagequire_scratch"));
}

SnapshotScratchSpace::SnapshotScratchSpace(QString root, Clock &clock) : m_root(std::move(root)), m_clock(clock) {}

QString SnapshotScratchSpace::snapshotPathIn(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("snapshot.sqlite"));
}

QString SnapshotScratchSpace::prepare(const QString &prefix)
{
    QString error;
    if (!makePrivateFolder(m_root, &error))
        throw StateError(QStringLiteral("Snapshot workspace unavailable: ") + error);
    // Runs before the new folder exists, so the sweep cannot meet it.
    sweepStale(prefix);
    QTemporaryDir folder(QDir(m_root).filePath(prefix + QStringLiteral("XXXXXX")));
    if (!folder.isValid())
        throw StateError(QStringLiteral("Snapshot workspace unavailable: ") + folder.errorString());
    // The QTemporaryDir is destroyed on return and would take the folder with it.
    folder.setAutoRemove(false);
    return folder.path();
}

void SnapshotScratchSpace::sweepStale(const QString &prefix)
{
    const QDir root(m_root);
    if (!root.isReadable()) {
        logDebug(QStringLiteral("Snapshot workspace sweep skipped: cannot list ") + m_root);
        return;
    }
    const qint64 now = m_clock.nowUtcMillis();
    const QFileInfoList entries = root.entryInfoList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo &entry : entries) {
        // A folder exactly 3,600,000 ms old is removed; one dated in the future gives a negative
        // age and stays.
        if (now - entry.lastModified().toMSecsSinceEpoch() < kStaleAfterMillis)
            continue;
        // Caught per entry, so one folder that cannot be removed does not stop the sweep or the
        // prepare() that called it.
        try {
            removeFolder(entry.filePath());
        } catch (...) {
            logDebug(QStringLiteral("Snapshot workspace cleanup failed: ") + describeException(std::current_exception()));
        }
    }
}

void SnapshotScratchSpace::removeOnce(const QString &folder)
{
    attemptDelete([folder] { removeFolder(folder); }, true);
}

Task<> SnapshotScratchSpace::release(QString folder)
{
    // Named first: g++ 12 destroys temporaries of a co_await expression twice.
    Task<bool> deleting = deleteWithRetries([folder] { removeFolder(folder); });
    const bool removed = co_await deleting;
    if (!removed)
        logDebug(QStringLiteral("Snapshot workspace left behind (something still holds a handle on it; a later backup sweeps it): ") + folder);
}

SnapshotScratchSpace::Delays SnapshotScratchSpace::defaultDelays()
{
    return {std::chrono::milliseconds(100), std::chrono::milliseconds(300), std::chrono::milliseconds(600)};
}

Task<bool> SnapshotScratchSpace::deleteWithRetries(std::function<void()> action, Delays delays)
{
    for (std::size_t attempt = 0;; ++attempt) {
        // With the default three delays, attempts 0, 1 and 2 are followed by waits of 100, 300 and
        // 600 ms, and attempt 3 is the last. An empty list means one attempt and no wait.
        const bool last = attempt == delays.size();
        if (attemptDelete(action, last))
            co_return true;
        if (last)
            co_return false;
        Delay wait(m_clock, delays.at(attempt));
        co_await wait;
    }
}
