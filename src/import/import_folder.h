#pragma once

#include "common/async/task.h"
#include "common/errors.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

// A file over the size limit it was read under; read no further. Its message names the file.
class ImportFileTooLarge : public UserFacingException {
public:
    explicit ImportFileTooLarge(const QString &fileName)
        : UserFacingException(QStringLiteral("\"%1\" is too large to import.").arg(fileName))
    {
    }
};

// One file of a folder to import from.
class ImportFolderEntry {
public:
    virtual ~ImportFolderEntry() = default;

    // The file name without directories.
    virtual QString name() const = 0;
    // The whole file; fails with ImportFileTooLarge when it holds more than maxBytes, and
    // otherwise when it cannot be read.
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
