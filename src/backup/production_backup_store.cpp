/*
 * Builds the backup store on the storage's REST interface, at a given location or else at the one
 * the build's configuration names. The lookup throws when there is no project, and the factory
 * turns that or another failure into a null pointer, which callers must check for.
 */
#include "backup/production_backup_store.h"

#include "backup/rest_backup_store.h"
#include "common/errors.h"
#include "common/log.h"
#include "settings/config/cloud_endpoints.h"
#include "settings/config/env.h"

BackupStorageLocation backupStorageLocationOfBuild()
{
    const EnvConfig config = EnvConfig::forEnv(compiledEnv());
    if (config.projectId.isEmpty())
        throw StateError(QStringLiteral("the build has no cloud project"));
    return {CloudEndpoints::forConfig(config).storage, config.snapshotBucket()};
}

std::unique_ptr<RemoteBackupStore> buildRestBackupStore(AuthService &auth, QNetworkAccessManager &network, Clock &clock,
                                                        std::optional<BackupStorageLocation> location)
{
    try {
        // A given location skips the lookup, so it also works in a build without a project.
        const BackupStorageLocation where = location ? *location : backupStorageLocationOfBuild();
        return std::make_unique<RestBackupStore>(StorageRestClient(network, where.base, where.bucket, clock), auth, clock);
    } catch (...) {
        logDebugAndStderr(QStringLiteral("Cloud backup unavailable: ") + describeException(std::current_exception()));
        return nullptr;
    }
}
