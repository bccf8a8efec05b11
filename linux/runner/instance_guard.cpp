#include "instance_guard.h"

#include "common/private_folder.h"
#include "hand_off_message.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds kListenWait{10000};
constexpr std::chrono::milliseconds kRetryPause{50};
constexpr std::chrono::milliseconds kAcknowledgementWait{5000};
// The longest socket path the instance can listen on. Qt's local server keeps room in the
// address for a leading zero (the abstract namespace) besides the trailing one, even for a path,
// so it refuses one byte less than the address holds.
constexpr qsizetype kLongestListenablePath = qsizetype(sizeof(sockaddr_un::sun_path)) - 2;

// A connected socket to the running instance, or -1 when none listens there.
int connectTo(const QString &socketPath)
{
    const QByteArray native = QFile::encodeName(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.isEmpty() || native.size() >= qsizetype(sizeof(address.sun_path)))
        return -1;
    std::memcpy(address.sun_path, native.constData(), native.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

bool readAcknowledgement(int fd)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + kAcknowledgementWait;
    QByteArray received;
    while (received.size() < handoff::kAcknowledgement.size()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char buffer[16];
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        received.append(buffer, n);
    }
    return received.startsWith(handoff::kAcknowledgement);
}

// One message on a connection of its own, acknowledged.
bool sendMessage(int fd, const QStringList &links)
{
    const bool done = writeAll(fd, handoff::encode(links)) && readAcknowledgement(fd);
    ::close(fd);
    return done;
}

// The socket the lock's holder named once it listened; empty until a whole line names it.
QString announcedSocket(int lockFd)
{
    char buffer[4096];
    const ssize_t n = ::pread(lockFd, buffer, sizeof(buffer), 0);
    const QByteArray text(buffer, n > 0 ? qsizetype(n) : 0);
    const qsizetype end = text.indexOf('\n');
    return end > 0 ? QFile::decodeName(text.left(end)) : QString();
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

std::optional<InstancePlace> instancePlace(const QStringList &socketFolders, const QString &dataDirectory, QString *error)
{
    if (!QDir().mkpath(dataDirectory)) {
        *error = QStringLiteral("cannot create %1").arg(dataDirectory);
        return std::nullopt;
    }
    const QString canonical = QFileInfo(dataDirectory).canonicalFilePath();
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash((canonical.isEmpty() ? dataDirectory : canonical).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(24));
    const QString lockPath = QDir(dataDirectory).filePath(QStringLiteral("stagequire.lock"));
    QStringList reasons;
    for (const QString &folder : socketFolders) {
        const QString socket = QDir(folder).filePath(key + QStringLiteral(".sock"));
        if (QFile::encodeName(socket).size() > kLongestListenablePath) {
            reasons << QStringLiteral("%1 is too long for a socket").arg(socket);
            continue;
        }
        QString reason;
        if (makePrivateFolder(folder, &reason))
            return InstancePlace{lockPath, socket};
        reasons << reason;
    }
    *error = reasons.isEmpty() ? QStringLiteral("no folder for the socket") : reasons.join(QStringLiteral("; "));
    return std::nullopt;
}

InstanceGuard::InstanceGuard(InstancePlace place) : m_place(std::move(place)) {}

InstanceGuard::~InstanceGuard()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

InstanceGuard::Lock InstanceGuard::tryLock(QString *error)
{
    if (m_lockFd < 0) {
        m_lockFd = ::open(QFile::encodeName(m_place.lockPath).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_lockFd < 0) {
            *error = QStringLiteral("cannot open %1: %2").arg(m_place.lockPath, systemError());
            return Lock::Failed;
        }
    }
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0) {
        // No instance runs over this library: a socket file left by a crash goes before this
        // process listens, and so does the socket name it left in the lock file.
        m_primary = true;
        if (::ftruncate(m_lockFd, 0) != 0) {
            *error = QStringLiteral("cannot clear %1: %2").arg(m_place.lockPath, systemError());
            return Lock::Failed;
        }
        QLocalServer::removeServer(m_place.socketPath);
        return Lock::Taken;
    }
    if (errno == EWOULDBLOCK || errno == EINTR)
        return Lock::Held;
    *error = QStringLiteral("cannot lock %1: %2").arg(m_place.lockPath, systemError());
    return Lock::Failed;
}

InstanceGuard::Outcome InstanceGuard::decide(const QStringList &links, QString *error)
{
    switch (tryLock(error)) {
    case Lock::Taken:
        return Outcome::Primary;
    case Lock::Held:
        return handOff(links, error);
    case Lock::Failed:
        break;
    }
    return Outcome::Failed;
}

InstanceGuard::Outcome InstanceGuard::handOff(const QStringList &links, QString *error)
{
    using Clock = std::chrono::steady_clock;
    // The holder may still be starting: it names its socket once it listens.
    const auto deadline = Clock::now() + kListenWait;
    QString socket = announcedSocket(m_lockFd);
    int fd = connectTo(socket);
    while (fd < 0) {
        if (Clock::now() >= deadline) {
            *error = QStringLiteral("the running StageQuire did not answer");
            return Outcome::Failed;
        }
        std::this_thread::sleep_for(kRetryPause);
        // A holder that ended before it listened leaves the library to this start.
        switch (tryLock(error)) {
        case Lock::Taken:
            return Outcome::Primary;
        case Lock::Failed:
            return Outcome::Failed;
        case Lock::Held:
            break;
        }
        socket = announcedSocket(m_lockFd);
        fd = connectTo(socket);
    }
    QStringList tooLong;
    const QList<QStringList> messages = handoff::batches(links, &tooLong);
    for (qsizetype i = 0; i < messages.size(); ++i) {
        if (i > 0)
            fd = connectTo(socket);
        if (fd < 0 || !sendMessage(fd, messages.at(i))) {
            *error = QStringLiteral("the running StageQuire did not answer");
            return Outcome::Failed;
        }
    }
    if (!tooLong.isEmpty())
        *error = QStringLiteral("%1 link(s) too long to pass on were left out").arg(tooLong.size());
    return Outcome::HandedOff;
}

void InstanceGuard::announceListening()
{
    if (!m_primary)
        return;
    const QByteArray line = QFile::encodeName(m_place.socketPath) + '\n';
    // Best effort: a start that finds no name waits for it and then says the instance did not answer.
    if (::pwrite(m_lockFd, line.constData(), size_t(line.size()), 0) == line.size())
        ::ftruncate(m_lockFd, line.size());
}
