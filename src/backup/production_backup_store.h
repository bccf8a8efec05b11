#pragma once

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class AuthService;
class Clock;
class QNetworkAccessManager;
class RemoteBackupStore;

// Where the backups of an environment are kept: the storage's REST base and the bucket.
struct BackupStorageLocation {
    QUrl base;
    QString bucket;
};

// The build's: the project's "-snapshots" bucket at the storage endpoint, or at the local
// emulator when the configuration says so. Throws StateError when the build has no project.
BackupStorageLocation backupStorageLocationOfBuild();

// The REST backup store over the account service; none, after one log line, when it cannot be
// made. No location: the build's (tests pass their fake's).
std::unique_ptr<RemoteBackupStore> buildRestBackupStore(AuthService &auth, QNetworkAccessManager &network, Clock &clock,
                                                        std::optional<BackupStorageLocation> location = std::nullopt);
