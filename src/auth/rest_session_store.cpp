/*
 * Keeps the refresh token and uid of a session as a JSON object in one file private to the user. A
 * write fills a temporary file, syncs it and renames it onto the target, so a failure before the
 * rename leaves the earlier session in place. Reading treats whatever does not pass its checks as
 * no session.
 */
#include "auth/rest_session_store.h"

#include "common/json.h"
#include "common/log.h"
#include "common/private_folder.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Call it right after the failing call, before another one can change errno.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// One write may take only part of the bytes: if 4 of 10 are written, the next round starts at
// offset 4 with 6 left. An interrupted call is repeated, and a result of 0 counts as failure so
// that the loop ends.
bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// The reason the private temporary file could not be written, or empty on success.
QString writePrivateFile(const QByteArray &path, const QByteArray &bytes)
{
    ::unlink(path.constData());
    // O_EXCL insists on a new file, so the mode 0600 applies from the start instead of the mode of
    // an older file. That is why a leftover is unlinked first.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return systemError();
    struct stat info {};
    QString failure;
    // A file system that ignores modes would publish the token: such a write fails.
    if (::fstat(fd, &info) != 0 || (info.st_mode & 077) != 0 || info.st_uid != ::geteuid())
        failure = QStringLiteral("the file cannot be made private");
    else if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
        failure = systemError();
    // Closing can report a late write error; an earlier failure keeps its own reason.
    if (::close(fd) != 0 && failure.isEmpty())
        failure = systemError();
    return failure;
}

} // namespace

bool RestSessionStore::write(const QString &refreshToken, const QString &uid) const
{
    const QString folder = QFileInfo(m_path).absolutePath();
    QString failure;
    if (!makePrivateFolder(folder, &failure)) {
        logDebug(QStringLiteral("Could not persist auth session: ") + failure);
        return false;
    }
    const Json content = {{"refreshToken", toStdString(refreshToken)}, {"uid", toStdString(uid)}};
    const QByteArray target = QFile::encodeName(m_path);
    const QByteArray temporary = target + ".tmp";
    failure = writePrivateFile(temporary, QByteArray::fromStdString(content.dump()));
    // Runs only when the temporary file is complete and synced.
    if (failure.isEmpty() && ::rename(temporary.constData(), target.constData()) != 0)
        failure = systemError();
    if (!failure.isEmpty()) {
        ::unlink(temporary.constData());
        logDebug(QStringLiteral("Could not persist auth session: ") + failure);
        return false;
    }
    // The rename itself reaches the disk with the folder.
    if (const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    // The new file is already in place, so a folder that could not be synced does not make the
    // write fail.
    return true;
}

void RestSessionStore::clear() const
{
    // ENOENT means that no session was stored, which is the state wanted here.
    if (::unlink(QFile::encodeName(m_path).constData()) != 0 && errno != ENOENT)
        logDebug(QStringLiteral("Could not clear auth session: ") + systemError());
}

std::optional<StoredSession> RestSessionStore::read() const
{
    const QByteArray native = QFile::encodeName(m_path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    struct stat info {};
    // The checks use the open descriptor and not the path, so the file checked is the file read.
    const bool own = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
    // Once opened, the QFile closes the descriptor itself. When own is false it never received it,
    // so it is closed here.
    if (!own || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // At most 65,536 bytes are read; a longer object is cut off and fails to parse.
    const QByteArray text = file.read(64 * 1024);
    // With exceptions turned off, bad text gives a discarded value, which is_object() rejects
    // below.
    const Json json = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (!json.is_object() || !json.contains("refreshToken") || !json.contains("uid") || !json["refreshToken"].is_string()
        || !json["uid"].is_string() || json["refreshToken"].get<std::string>().empty() || json["uid"].get<std::string>().empty())
        return std::nullopt;
    return StoredSession{fromStdString(json["refreshToken"].get<std::string>()), fromStdString(json["uid"].get<std::string>())};
}
