/*
 * Holds restored files in a hidden subfolder of a store's folder, then renames them over the live
 * ones. Flushing, moving and discarding all derive the subfolder's path from the store's folder,
 * so they share no other state.
 */
#include "data/snapshot/restore_staging.h"

#include "common/errors.h"
#include "data/snapshot/snapshot_file_steps.h"

#include <QDir>
#include <QFile>
#include <cstdio>

QString stagingFolderOf(const QString &storeFolder)
{
    // Hidden, and a folder: the orphan sweep and the backups look only at the store's own files.
    return QDir(storeFolder).filePath(QStringLiteral(".restoring"));
}

void syncStagingFolder(const QString &storeFolder)
{
    const QString staging = stagingFolderOf(storeFolder);
    if (QDir(staging).exists())
        syncFolder(staging);
}

void moveStagedFilesIn(const QString &storeFolder, const QString &extension, const std::function<void()> &beforeEachMove)
{
    const QDir staging(stagingFolderOf(storeFolder));
    if (!staging.exists())
        return;
    // With the extension "pdf" the suffix is ".pdf": "a.pdf" moves, while "a.pdf.tmp" is skipped
    // and goes when the staging folder is removed.
    const QString suffix = QLatin1Char('.') + extension;
    const QStringList names = staging.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : names) {
        if (!name.endsWith(suffix))
            continue; // a writer's temporary file
        if (beforeEachMove)
            beforeEachMove();
        const QString target = QDir(storeFolder).filePath(name);
        if (std::rename(QFile::encodeName(staging.filePath(name)).constData(), QFile::encodeName(target).constData()) != 0)
            throw StateError(QStringLiteral("Couldn't move the restored file %1 into place").arg(target));
    }
    // The new names reach the disk before the staging folder goes. A failed move throws before
    // this point, so a later call finds the unmoved files still staged.
    syncFolder(storeFolder);
    discardStaging(storeFolder);
}

void discardStaging(const QString &storeFolder)
{
    QDir(stagingFolderOf(storeFolder)).removeRecursively();
}
