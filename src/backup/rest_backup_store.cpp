/*
 * Moves snapshot files between the disk and the storage service and keeps the user's index in step
 * with them. Each operation first obtains a token, then uses it for the client calls and for an
 * index store made for that operation, whose reads and writes come back through readObject() and
 * writeObject(). Snapshot files are read and written on a worker. An upload stores the object
 * before listing it and a deletion unlists it before removing it, so a failure in between leaves
 * an unlisted object rather than an entry without one.
 */
#include "backup/rest_backup_store.h"

#include "backup/cloud_backup_errors.h"
#include "backup/snapshot_index_store.h"
#include "common/async/timeout.h"
#include "common/async/worker.h"
#include "common/atomic_file.h"
#include "sync/account/auth_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// What the storage keeps beside a snapshot; nothing reads it back.
QMap<QString, QString> objectMetadataOf(const DeviceSnapshotSummary &summary)
{
    const LibraryBackupSummary &library = summary.library;
    return {{QStringLiteral("slotId"), summary.slotId},
            {QStringLiteral("deviceId"), summary.deviceId},
            {QStringLiteral("deviceName"), summary.deviceName},
            {QStringLiteral("backedUpAt"), summary.backedUpAt.toUTC().toString(Qt::ISODateWithMs)},
            {QStringLiteral("bandCount"), QString::number(library.bandNames.size())},
            {QStringLiteral("songCount"), QString::number(library.songCount)},
            {QStringLiteral("setlistCount"), QString::number(library.setlistCount)},
            {QStringLiteral("noteCount"), QString::number(library.noteCount)}};
}

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StateError(QStringLiteral("Could not read the snapshot file: ") + file.errorString());
    QByteArray bytes = file.readAll();
    // readAll() does not report a failure in its result, so without this check a partly read file
    // would be uploaded as if it were the whole snapshot.
    if (file.error() != QFileDevice::NoError)
        throw StateError(QStringLiteral("Could not read the snapshot file: ") + file.errorString());
    return bytes;
}

// Written whole or not at all. A folder removed meanwhile (a restore that gave up) is not made
// again, so a late answer leaves nothing behind.
void writeWholeFile(const QString &path, const QByteArray &bytes)
{
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        throw StateError(QStringLiteral("The download's folder is gone: ") + path);
    try {
        writeFileAtomically(path, bytes);
    } catch (const StateError &error) {
        throw StateError(QStringLiteral("Could not write the downloaded snapshot: ") + error.message());
    }
}

} // namespace

RestBackupStore::RestBackupStore(StorageRestClient client, AuthService &auth, Clock &clock)
    : m_client(std::move(client)), m_auth(auth), m_clock(clock)
{
}

Task<QString> RestBackupStore::requireToken()
{
    std::optional<QString> token;
    try {
        Task<std::optional<QString>> asking = withTimeout(m_auth.getIdToken(), kTokenWait, m_clock, QStringLiteral("ID token"));
        token = co_await asking;
    } catch (const TimeoutError &) {
        // A timeout, a missing token and an empty token all end in this one error, so callers have
        // a single case to handle. Other errors from the account service pass through unchanged.
        throw CloudBackupSignInRequired();
    }
    if (!token || token->isEmpty())
        throw CloudBackupSignInRequired();
    co_return *token;
}

SnapshotIndexStore RestBackupStore::indexStore(const QString &userId, const QString &token)
{
    // The closures copy the token but hold a plain pointer to this store, so the index store must
    // not outlive it. Each operation keeps its index store in a local variable until the index
    // call has finished.
    return SnapshotIndexStore(
        userId, [this, token](QString objectName) { return readObject(token, std::move(objectName)); },
        [this, token](QString objectName, QString text) { return writeObject(token, std::move(objectName), std::move(text)); });
}

Task<std::optional<QString>> RestBackupStore::readObject(QString token, QString objectName)
{
    Task<std::optional<QByteArray>> reading = m_client.getBytes(token, objectName);
    const std::optional<QByteArray> bytes = co_await reading;
    if (!bytes)
        co_return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(*bytes);
    // Bytes that are not valid UTF-8 are treated like a missing object, so a garbled index file
    // reads as empty instead of failing the operation.
    if (decoder.hasError())
        co_return std::nullopt;
    co_return text;
}

Task<> RestBackupStore::writeObject(QString token, QString objectName, QString text)
{
    Task<> writing = m_client.putBytes(text.toUtf8(), QStringLiteral("application/json"), token, objectName);
    co_await writing;
}

Task<std::vector<DeviceSnapshotSummary>> RestBackupStore::listSnapshots(QString userId)
{
    Task<QString> asking = requireToken();
    const QString token = co_await asking;
    SnapshotIndexStore index = indexStore(userId, token);
    Task<SnapshotIndex> reading = index.read();
    const SnapshotIndex read = co_await reading;
    co_return read.snapshots();
}

Task<> RestBackupStore::upload(QString localFile, DeviceSnapshotSummary summary, QString userId)
{
    Task<QString> asking = requireToken();
    const QString token = co_await asking;
    // The closure has its own copy of the path because it runs on the worker, away from this
    // coroutine.
    auto read = [localFile] { return readWholeFile(localFile); };
    Task<QByteArray> reading = runOnWorker(std::move(read));
    QByteArray bytes = co_await reading;
    Task<> storing = m_client.putBytes(std::move(bytes), QStringLiteral("application/octet-stream"), token,
                                       objectPath(userId, summary.slotId), objectMetadataOf(summary));
    co_await storing;
    SnapshotIndexStore index = indexStore(userId, token);
    // If this step fails, the new object is already in its slot while the index still shows the
    // previous entry or none. Repeating the upload brings both into line.
    Task<> indexing = index.upsert(summary);
    co_await indexing;
}

Task<> RestBackupStore::download(QString localFile, QString slotId, QString userId)
{
    Task<QString> asking = requireToken();
    const QString token = co_await asking;
    const QString folder = QFileInfo(localFile).absolutePath();
    auto makeFolder = [folder] {
        if (!QDir().mkpath(folder))
            throw StateError(QStringLiteral("Could not create the folder for the download: ") + folder);
    };
    // The folder has to exist before the fetch, because writeWholeFile() takes a missing one as a
    // sign that the caller gave up and refuses to create it.
    Task<> making = runOnWorker(std::move(makeFolder));
    co_await making;
    Task<std::optional<QByteArray>> fetching = m_client.getBytes(token, objectPath(userId, slotId));
    std::optional<QByteArray> bytes = co_await fetching;
    // No object in the slot means the index is out of date, so the entry is dropped before the
    // failure is reported. forgetMissingSlot() only logs its own trouble with the rewrite, so the
    // caller still gets the "object-not-found" error.
    if (!bytes) {
        SnapshotIndexStore index = indexStore(userId, token);
        Task<> forgetting = index.forgetMissingSlot(slotId);
        co_await forgetting;
        throw StorageRestException(QStringLiteral("object-not-found"), QStringLiteral("No snapshot at that slot"), 404);
    }
    // The bytes are moved into the closure to spare a second copy of the snapshot, so the optional
    // must not be read after this line.
    auto write = [localFile, bytes = std::move(*bytes)] { writeWholeFile(localFile, bytes); };
    Task<> writing = runOnWorker(std::move(write));
    co_await writing;
}

Task<> RestBackupStore::deleteSlot(QString slotId, QString userId)
{
    // The check comes before the token is asked for, so a refusal sends no request and leaves the
    // index as it was.
    guardDeletableSlot(slotId);
    Task<QString> asking = requireToken();
    const QString token = co_await asking;
    SnapshotIndexStore index = indexStore(userId, token);
    Task<> removing = index.remove(slotId);
    co_await removing;
    try {
        Task<> deleting = m_client.deleteObject(token, objectPath(userId, slotId));
        co_await deleting;
    } catch (const StorageRestException &error) {
        // An object that is already gone is the result the caller wanted. Another error is passed
        // on with the entry already out of the index, and the call can be repeated, since removing
        // an unlisted slot changes no entries.
        if (error.code() != QLatin1String("object-not-found"))
            throw;
    }
}
