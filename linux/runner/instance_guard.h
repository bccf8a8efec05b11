#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Where one user's instance for one data directory keeps its lock and its socket.
struct InstancePlace {
    // In the data directory: held by the running instance for its whole life, whatever
    // environment each start has, and naming the socket it listens on.
    QString lockPath;
    // In a private folder of a short path, named by a hash of the canonical data directory.
    QString socketPath;
};

// The lock file in the data directory (made with its parents), and the socket in the first of the
// socket folders that can be made private (owned by this user, 0700) and whose socket path the
// instance can listen on. Empty, with the reason, when none can.
std::optional<InstancePlace> instancePlace(const QStringList &socketFolders, const QString &dataDirectory, QString *error);

// Decides, before the application object exists, whether this process runs the application over
// its library or hands its links to the one that does.
class InstanceGuard {
public:
    enum class Outcome { Primary, HandedOff, Failed };

    explicit InstanceGuard(InstancePlace place);
    // The lock goes with the process in any case; a primary's is released here.
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard &) = delete;
    InstanceGuard &operator=(const InstanceGuard &) = delete;

    // Takes the library's lock when no instance holds it, and keeps it: this process runs the
    // application. Otherwise hands the links over once the holder listens (blocking: at most 10 s
    // for it to listen, 5 s for each acknowledgement). A handed-off start may still set error to
    // a warning (a link too long to pass on).
    Outcome decide(const QStringList &links, QString *error);
    // Once primary and listening: names the socket in the lock file for the starts that follow.
    void announceListening();
    const InstancePlace &place() const { return m_place; }

private:
    enum class Lock { Taken, Held, Failed };
    Lock tryLock(QString *error);
    Outcome handOff(const QStringList &links, QString *error);

    InstancePlace m_place;
    int m_lockFd = -1;
    bool m_primary = false;
};
