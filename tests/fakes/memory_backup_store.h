#pragma once

#include "backup/remote_backup_store.h"
#include "backup/snapshot_index_store.h"
#include "common/async/completion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <exception>
#include <optional>

// Cloud backups in memory: the user folders' objects by name, with the real index rules over
// them. A test may fail the next operation, hold downloads, and read what was uploaded.
class MemoryBackupStore final : public RemoteBackupStore {
public:
    QMap<QString, QByteArray> objects;
    // Thrown by the next operation, once.
    std::exception_ptr nextFailure;
    // While set, a download waits until the test completes it.
    std::optional<Completion<bool>> downloadsHeld;
    int uploads = 0;
    // Listings asked for; while listsHeld is set a listing waits until the test completes it.
    int lists = 0;
    std::optional<Completion<bool>> listsHeld;

    Task<std::vector<DeviceSnapshotSummary>> listSnapshots(QString userId) override
    {
        ++lists;
        if (listsHeld) {
            const Completion<bool> held = *listsHeld;
            co_await held;
        }
        failIfAsked();
        SnapshotIndexStore index = indexOf(userId);
        Task<SnapshotIndex> reading = index.read();
        const SnapshotIndex read = co_await reading;
        co_return read.snapshots();
    }

    Task<> upload(QString localFile, DeviceSnapshotSummary summary, QString userId) override
    {
        failIfAsked();
        QFile file(localFile);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("no snapshot file to upload");
        objects.insert(objectPath(userId, summary.slotId), file.readAll());
        ++uploads;
        SnapshotIndexStore index = indexOf(userId);
        Task<> indexing = index.upsert(summary);
        co_await indexing;
    }

    Task<> download(QString localFile, QString slotId, QString userId) override
    {
        failIfAsked();
        if (downloadsHeld) {
            const Completion<bool> held = *downloadsHeld;
            co_await held;
        }
        const QString name = objectPath(userId, slotId);
        if (!objects.contains(name)) {
            SnapshotIndexStore index = indexOf(userId);
            Task<> forgetting = index.forgetMissingSlot(slotId);
            co_await forgetting;
            throw std::runtime_error("object-not-found");
        }
        QDir().mkpath(QFileInfo(localFile).absolutePath());
        QFile file(localFile);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the download");
        file.write(objects.value(name));
    }

    Task<> deleteSlot(QString slotId, QString userId) override
    {
        guardDeletableSlot(slotId);
        failIfAsked();
        SnapshotIndexStore index = indexOf(userId);
        Task<> removing = index.remove(slotId);
        co_await removing;
        objects.remove(objectPath(userId, slotId));
    }

    // Puts a summary into the user's index with the given snapshot bytes, as another device's
    // backup would.
    void plant(const QString &userId, const DeviceSnapshotSummary &summary, const QByteArray &bytes)
    {
        objects.insert(objectPath(userId, summary.slotId), bytes);
        SnapshotIndexStore index = indexOf(userId);
        Task<> indexing = index.upsert(summary);
        // Every step of the in-memory index completes at once.
        Q_UNUSED(indexing);
    }

private:
    void failIfAsked()
    {
        if (nextFailure)
            std::rethrow_exception(std::exchange(nextFailure, nullptr));
    }

    Task<std::optional<QString>> readObject(QString name)
    {
        co_return objects.contains(name) ? std::optional<QString>(QString::fromUtf8(objects.value(name))) : std::nullopt;
    }

    Task<> writeObject(QString name, QString text)
    {
        objects.insert(name, text.toUtf8());
        co_return;
    }

    SnapshotIndexStore indexOf(const QString &userId)
    {
        return SnapshotIndexStore(
            userId, [this](QString name) { return readObject(std::move(name)); },
            [this](QString name, QString text) { return writeObject(std::move(name), std::move(text)); });
    }
};
