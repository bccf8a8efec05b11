#pragma once

#include <QByteArray>
#include <QString>

// Whether a file written here may be read by others (as the user's umask allows) or by its owner only.
enum class FileReaders { AsUmaskAllows, OwnerOnly };

// Writes the bytes to a new file beside `path`, flushes it to disk and renames it over `path`;
// blocking. Every write is checked, so a full disk or a cut write throws a StateError whose
// message is the reason ("File too large") and leaves the old file whole and nothing beside it.
// A file for its owner only is made with mode 0600, and refused where the file system would not
// keep that mode. The partial file is named by partialPathFor unless the caller names one, which
// must not exist yet.
void writeFileAtomically(const QString &path, const QByteArray &bytes, FileReaders readers = FileReaders::AsUmaskAllows,
                         const QString &partialPath = QString());

// A fresh hidden name beside the target for a file while it is written (".<name>.<uuid>.partial").
QString partialPathFor(const QString &target);

// Flushes the finished file to disk and renames it over the target in one step; throws a StateError.
void replaceWithFinished(const QString &finished, const QString &target);

// Flushes a folder's entries, the names of its files, to disk; throws a StateError.
void syncFolder(const QString &folder);
