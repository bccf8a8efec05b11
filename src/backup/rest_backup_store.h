#pragma once

#include "backup/remote_backup_store.h"
#include "backup/storage_rest_client.h"

#include <chrono>

class AuthService;
class Clock;
class SnapshotIndexStore;

// Cloud backups in the storage service over its REST interface, authorised with the signed-in
// user's ID token, which is asked for afresh by every operation. Nothing is kept between calls.
class RestBackupStore final : public RemoteBackupStore {
public:
    // Past this without a token an operation fails with CloudBackupSignInRequired.
    static constexpr std::chrono::seconds kTokenWait{5};

    RestBackupStore(StorageRestClient client, AuthService &auth, Clock &clock);

    Task<std::vector<DeviceSnapshotSummary>> listSnapshots(QString userId) override;
    // The whole file is held in memory while it is sent.
    Task<> upload(QString localFile, DeviceSnapshotSummary summary, QString userId) override;
    // A slot whose object is gone is dropped from the index (never "account") and the call fails
    // with "object-not-found".
    Task<> download(QString localFile, QString slotId, QString userId) override;
    // A missing object counts as deleted.
    Task<> deleteSlot(QString slotId, QString userId) override;

private:
    Task<QString> requireToken();
    SnapshotIndexStore indexStore(const QString &userId, const QString &token);
    Task<std::optional<QString>> readObject(QString token, QString objectName);
    Task<> writeObject(QString token, QString objectName, QString text);

    StorageRestClient m_client;
    AuthService &m_auth;
    Clock &m_clock;
};
