/*
 * Feeds an import from memory: add() lists a file and hands back the same object, so a test can
 * later see how often and with what limit it was read. Reads and listings give back what was set
 * up, or throw.
 */
#pragma once

#include "common/errors.h"
#include "import/import_folder.h"

#include <memory>
#include <optional>

// A folder held in memory. A file without bytes fails to read; a folder with a listing
// error fails to list.
class FakeImportFolder final : public ImportFolder {
public:
    class File final : public ImportFolderEntry {
    public:
        File(QString name, std::optional<QByteArray> bytes) : m_name(std::move(name)), m_bytes(std::move(bytes)) {}

        QString name() const override { return m_name; }
        Task<QByteArray> readBytes(qint64 maxBytes) const override
        {
            // Recorded before the checks, so reads that fail are counted too.
            ++reads;
            lastLimit = maxBytes;
            if (!m_bytes)
                throw StateError(QStringLiteral("fake read failure of ") + m_name);
            // The limit is inclusive: with maxBytes 10, a file of 10 bytes is read and one of 11
            // throws.
            if (m_bytes->size() > maxBytes)
                throw ImportFileTooLarge(m_name);
            co_return *m_bytes;
        }

        mutable int reads = 0;
        mutable qint64 lastLimit = 0;

    private:
        QString m_name;
        std::optional<QByteArray> m_bytes;
    };

    std::shared_ptr<File> add(const QString &name, std::optional<QByteArray> bytes)
    {
        auto file = std::make_shared<File>(name, std::move(bytes));
        listing.entries.push_back(file);
        // Code that fills listing.entries directly has to set this flag itself.
        listing.folderHadEntries = true;
        return file;
    }

    Task<ImportFolderListing> list() override
    {
        if (listingError)
            throw StateError(*listingError);
        co_return listing;
    }

    ImportFolderListing listing;
    std::optional<QString> listingError;
};
