#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// Where one user's instance for one data directory keeps its lock and its socket.
struct InstancePlace {
    QString lockPath;
    QString socketPath;
};

// The private folder under runtimeBase (made, owned by this user, 0700) and, inside it, names
// taken from a hash of the canonical data directory. Empty, with the reason, when the folder
// cannot be made private.
std::optional<InstancePlace> instancePlace(const QString &runtimeBase, const QString &dataDirectory, QString *error);

// Decides, before the application object exists, whether this process runs the application
// or hands its links to the one that does. The lock serialises the decision between starts.
class InstanceGuard {
public:
    enum class Outcome { Primary, HandedOff, Failed };

    explicit InstanceGuard(InstancePlace place);
    ~InstanceGuard();

    // Hands the links over when an instance answers (blocking, at most 5 s for its
    // acknowledgement); otherwise keeps the lock for becoming primary. A handed-off start may
    // still set error to a warning (a link too long to pass on).
    Outcome decide(const QStringList &links, QString *error);
    // Once primary and listening: lets the next start decide.
    void release();
    const InstancePlace &place() const { return m_place; }

private:
    InstancePlace m_place;
    std::unique_ptr<QLockFile> m_lock;
};
