#pragma once

#include "import/import_folder.h"

// A directory of the local file system. Only regular files that lie in the directory itself
// are listed: links are followed, and a link counts as its target, once, when that target is
// a regular file in the same directory; links that lead elsewhere, dangle or loop are left out.
class IoImportFolder final : public ImportFolder {
public:
    explicit IoImportFolder(QString directoryPath) : m_directoryPath(std::move(directoryPath)) {}

    const QString &directoryPath() const { return m_directoryPath; }

    Task<ImportFolderListing> list() override;

private:
    QString m_directoryPath;
};

// One regular file, named by its resolved path.
class IoImportFolderEntry final : public ImportFolderEntry {
public:
    explicit IoImportFolderEntry(QString filePath) : m_filePath(std::move(filePath)) {}

    const QString &filePath() const { return m_filePath; }

    QString name() const override;
    // Opened without following a link and refused unless it is still a regular file, so a
    // file swapped for a pipe or device after the listing can neither block nor stream.
    Task<QByteArray> readBytes(qint64 maxBytes) const override;

private:
    QString m_filePath;
};
