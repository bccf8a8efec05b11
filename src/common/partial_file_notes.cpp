/*
 * Keeps one note for each partial file, named by a hash of the partial's path, so that the path
 * alone is enough to find and drop it. The path itself is the note's content, which the removal
 * reads back, checks and acts on before it deletes the note. The notes folder is the only state
 * the functions share.
 */
#include "common/partial_file_notes.h"

#include "common/errors.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString notesFolder(const QString &dataDirectory)
{
    return QDir(dataDirectory).filePath(QStringLiteral("partial-files"));
}

QString noteOf(const QString &dataDirectory, const QString &partialPath)
{
    // The path must be spelled the same when noted and when dropped, since another spelling hashes
    // to another name.
    const QByteArray key = QCryptographicHash::hash(partialPath.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(notesFolder(dataDirectory)).filePath(QString::fromLatin1(key) + QStringLiteral(".note"));
}

// The shape partialPathFor gives: ".<name>.<uuid>.partial".
bool isPartialFileName(const QString &name)
{
    static const QRegularExpression shape(
        QStringLiteral("^\\..+\\.[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.partial$"));
    return shape.match(name).hasMatch();
}

} // namespace

void notePartialFile(const QString &dataDirectory, const QString &partialPath)
{
    const QString note = noteOf(dataDirectory, partialPath);
    QDir().mkpath(notesFolder(dataDirectory));
    QFile file(note);
    // Ends with a line break, so a note cut short by a kill is known as such.
    const QByteArray line = QFile::encodeName(partialPath) + '\n';
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(line) != line.size() || !file.flush())
        throw StateError(QStringLiteral("Couldn't note the partial file %1: %2").arg(partialPath, file.errorString()));
}

void dropPartialFileNote(const QString &dataDirectory, const QString &partialPath)
{
    QFile::remove(noteOf(dataDirectory, partialPath));
}

int removeNotedPartialFiles(const QString &dataDirectory, qint64 notedBeforeMs)
{
    const QDir notes(notesFolder(dataDirectory));
    int removed = 0;
    for (const QFileInfo &entry : notes.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.lastModified().toMSecsSinceEpoch() >= notedBeforeMs)
            continue;
        QFile note(entry.absoluteFilePath());
        QByteArray line;
        if (note.open(QIODevice::ReadOnly))
            line = note.read(64 * 1024);
        note.close();
        // A path with a line break of its own counts two or more, and a note longer than the read
        // limit lacks the ending; both are passed over.
        if (line.endsWith('\n') && line.count('\n') == 1) {
            const QString partial = QFile::decodeName(line.chopped(1));
            // A relative path would be looked up in whatever folder this process runs in, so only
            // absolute ones count.
            if (QFileInfo(partial).isAbsolute() && isPartialFileName(QFileInfo(partial).fileName())) {
                removed += QFile::remove(partial) ? 1 : 0;
                removed += QFile::remove(partial + QStringLiteral("-journal")) ? 1 : 0;
            }
        }
        QFile::remove(entry.absoluteFilePath());
    }
    return removed;
}
