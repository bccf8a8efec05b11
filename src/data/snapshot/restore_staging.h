#pragma once

#include <QString>
#include <functional>

// The files of a restore wait in a staging folder inside their store's folder until the
// restored rows have committed; then each is renamed over the live file. A rename within one
// folder tree is atomic, so a stop at any point leaves every file either staged or in place.
// Plain and blocking.

// The staging folder of a store's folder.
QString stagingFolderOf(const QString &storeFolder);

// Flushes the names of the staging folder's files to disk, when it exists.
void syncStagingFolder(const QString &storeFolder);

// Moves every staged file whose name ends in "." and the extension into the store's folder,
// replacing the file there, flushes the folder and removes the staging folder. beforeEachMove
// is told of each file before it moves. Throws a StateError at the first move that fails;
// the files not moved stay staged.
void moveStagedFilesIn(const QString &storeFolder, const QString &extension, const std::function<void()> &beforeEachMove);

// Removes the staging folder with whatever it holds; never fails.
void discardStaging(const QString &storeFolder);
