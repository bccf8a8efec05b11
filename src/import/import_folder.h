#pragma once

#include "common/async/task.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

// One file of a folder to import from.
class ImportFolderEntry {
public:
    virtual ~ImportFolderEntry() = default;

    // The file name without directories.
    virtual QString name() const = 0;
    // The whole file; fails when it cannot be read or holds more than maxBytes.
    virtual Task<QByteArray> readBytes(qint64 maxBytes) const = 0;
};

using ImportFolderEntryPtr = std::shared_ptr<const ImportFolderEntry>;

struct ImportFolderListing {
    // The plain files of the folder, in listing order.
    std::vector<ImportFolderEntryPtr> entries;
    // The listing produced at least one entry of any kind (files, subfolders and links alike),
    // to tell an empty folder from one without charts.
    bool folderHadEntries = false;
};

// A folder to import charts from, without its subfolders.
class ImportFolder {
public:
    virtual ~ImportFolder() = default;

    // Fails when the folder cannot be listed.
    virtual Task<ImportFolderListing> list() = 0;
};
