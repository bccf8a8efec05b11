/*
 * Checks the ids that become file names and does the blocking reads, replacing writes and orphan
 * sweep behind the song-file stores. Reads and writes report failure as StateError with the path;
 * the sweep passes over what it can't delete.
 */
#include "data/files/song_file_io.h"

#include "common/atomic_file.h"
#include "common/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Returns the argument itself, so the reference lives only as long as the caller's string. Dots
// within a longer id are fine: a.b passes, while .. is refused.
const QString &requireSongFileId(const QString &songId)
{
    const bool dots = songId == QLatin1String(".") || songId == QLatin1String("..");
    const bool unsafeChar = std::any_of(songId.begin(), songId.end(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control;
    });
    if (songId.isEmpty() || dots || unsafeChar)
        throw ArgumentError(QStringLiteral("A song id that names no file: \"%1\"").arg(songId));
    return songId;
}

void writeFileReplacing(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw StateError(QStringLiteral("Couldn't create the folder %1").arg(info.absolutePath()));
    try {
        writeFileAtomically(path, bytes);
    } catch (const StateError &error) {
        throw StateError(QStringLiteral("Couldn't write %1: %2").arg(path, error.message()));
    }
}

std::optional<QByteArray> readFileIfExists(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw StateError(QStringLiteral("Couldn't read %1: %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll() can't signal failure in its result, so without this check a broken read would pass
    // for a short or empty file.
    if (file.error() != QFileDevice::NoError)
        throw StateError(QStringLiteral("Couldn't read %1: %2").arg(path, file.errorString()));
    return bytes;
}

int deleteFilesNotKept(const QString &folder, const QString &extension, const QSet<QString> &keep, qint64 writtenBeforeMs)
{
    const QDir dir(folder);
    if (!dir.exists())
        return 0;
    const QString suffix = QLatin1Char('.') + extension.toLower();
    int deleted = 0;
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        const QString name = entry.fileName();
        if (!name.toLower().endsWith(suffix))
            continue;
        // Only the suffix ignores case: Ab1.PDF is looked up as Ab1, exactly as written.
        if (keep.contains(name.left(name.size() - suffix.size())))
            continue;
        if (entry.lastModified().toMSecsSinceEpoch() >= writtenBeforeMs)
            continue;
        // A file that can't be removed is simply not counted.
        if (QFile::remove(entry.absoluteFilePath()))
            ++deleted;
    }
    return deleted;
}
