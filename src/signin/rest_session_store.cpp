/*
 * Keeps the refresh token and uid of one session in a small JSON file that write replaces as a
 * whole, clear deletes and read checks before use. The object holds only the path, so copies work
 * on the same file, and each call stands alone. Failures end as a log line, a false or an empty
 * result.
 */
#include "signin/rest_session_store.h"

#include "common/atomic_file.h"
#include "common/errors.h"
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

QString systemError()
{
    // Reads errno, so it must be called right after the failed system call, before another can
    // change it.
    return QString::fromLocal8Bit(std::strerror(errno));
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
    // A fixed temporary name: a crash mid-write leaves no token behind beyond the next write.
    const QString temporary = m_path + QStringLiteral(".tmp");
    ::unlink(QFile::encodeName(temporary).constData());
    try {
        writeFileAtomically(m_path, QByteArray::fromStdString(content.dump()), FileReaders::OwnerOnly, temporary);
    } catch (const StateError &error) {
        logDebug(QStringLiteral("Could not persist auth session: ") + error.message());
        return false;
    }
    return true;
}

void RestSessionStore::clear() const
{
    // A file that is already missing counts as cleared.
    if (::unlink(QFile::encodeName(m_path).constData()) != 0 && errno != ENOENT)
        logDebug(QStringLiteral("Could not clear auth session: ") + systemError());
}

std::optional<StoredSession> RestSessionStore::read() const
{
    const QByteArray native = QFile::encodeName(m_path);
    // O_NOFOLLOW makes the open fail when the path itself is a symbolic link.
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    struct stat info {};
    // Checks the open descriptor, not the path, so the file examined is the one read below.
    const bool own = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
    if (!own || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    const QByteArray text = file.read(64 * 1024);
    // With exceptions off, broken text gives a discarded value, which fails the is_object test
    // below.
    const Json json = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (!json.is_object() || !json.contains("refreshToken") || !json.contains("uid") || !json["refreshToken"].is_string()
        || !json["uid"].is_string() || json["refreshToken"].get<std::string>().empty() || json["uid"].get<std::string>().empty())
        return std::nullopt;
    return StoredSession{fromStdString(json["refreshToken"].get<std::string>()), fromStdString(json["uid"].get<std::string>())};
}
