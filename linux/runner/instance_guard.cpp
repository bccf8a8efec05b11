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
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kLockWaitMs = 10000;
constexpr std::chrono::milliseconds kAcknowledgementWait{5000};

// A connected socket to the running instance, or -1 when none listens there.
int connectTo(const QString &socketPath)
{
    const QByteArray native = QFile::encodeName(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.size() >= qsizetype(sizeof(address.sun_path)))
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
bool handOff(int fd, const QStringList &links)
{
    const bool done = writeAll(fd, handoff::encode(links)) && readAcknowledgement(fd);
    ::close(fd);
    return done;
}

} // namespace

std::optional<InstancePlace> instancePlace(const QString &runtimeBase, const QString &dataDirectory, QString *error)
{
    const QString folder = QDir(runtimeBase).filePath(QStringLiteral("stagequire"));
    if (!makePrivateFolder(folder, error))
        return std::nullopt;
    QDir().mkpath(dataDirectory);
    const QString canonical = QFileInfo(dataDirectory).canonicalFilePath();
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash((canonical.isEmpty() ? dataDirectory : canonical).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(24));
    const QDir dir(folder);
    return InstancePlace{dir.filePath(key + QStringLiteral(".lock")), dir.filePath(key + QStringLiteral(".sock"))};
}

InstanceGuard::InstanceGuard(InstancePlace place) : m_place(std::move(place)) {}

InstanceGuard::~InstanceGuard() = default;

InstanceGuard::Outcome InstanceGuard::decide(const QStringList &links, QString *error)
{
    m_lock = std::make_unique<QLockFile>(m_place.lockPath);
    // A lock left by a process that died is taken over; a live holder is waited for.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(kLockWaitMs)) {
        *error = QStringLiteral("another start of StageQuire did not finish");
        return Outcome::Failed;
    }
    QStringList tooLong;
    const QList<QStringList> messages = handoff::batches(links, &tooLong);
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const int fd = connectTo(m_place.socketPath);
        if (fd < 0 && i == 0) {
            // Nobody listens: a socket file left by a crash goes before this process listens.
            QLocalServer::removeServer(m_place.socketPath);
            return Outcome::Primary;
        }
        if (fd < 0 || !handOff(fd, messages.at(i))) {
            *error = QStringLiteral("the running StageQuire did not answer");
            release();
            return Outcome::Failed;
        }
    }
    release();
    if (!tooLong.isEmpty())
        *error = QStringLiteral("%1 link(s) too long to pass on were left out").arg(tooLong.size());
    return Outcome::HandedOff;
}

void InstanceGuard::release()
{
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}
