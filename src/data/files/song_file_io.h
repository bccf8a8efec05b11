#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <optional>

// File work of the song-file stores; plain and blocking, so the stores run it on a worker.

// Song ids arrive from other devices and from snapshot files and become file names:
// throws ArgumentError for an empty id, "." or "..", a path separator or a control character.
const QString &requireSongFileId(const QString &songId);

// Writes the bytes to a temporary file beside the path, flushes them to disk and renames
// it over the path, creating missing folders; a failed write leaves the old file as it was.
void writeFileReplacing(const QString &path, const QByteArray &bytes);

// The whole file, or nothing when no file exists at the path.
std::optional<QByteArray> readFileIfExists(const QString &path);

// Deletes the regular files of the folder whose name ends in "." and the extension (any case),
// whose base name is not kept and that were last written before writtenBeforeMs (UTC
// milliseconds): a newer file may belong to a write whose row is still to come. Answers how many
// went. Never fails.
int deleteFilesNotKept(const QString &folder, const QString &extension, const QSet<QString> &keep, qint64 writtenBeforeMs);
