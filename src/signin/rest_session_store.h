#pragma once

#include <QString>
#include <optional>

// The refresh token and user id of a stored session.
struct StoredSession {
    QString refreshToken;
    QString uid;

    bool operator==(const StoredSession &) const = default;
};

// The session file: UTF-8 JSON {"refreshToken": ..., "uid": ...}, owner-only (0600) from its
// creation inside an owner-only (0700) folder. Plain blocking file work: callers on the UI
// thread run it on a worker.
class RestSessionStore {
public:
    explicit RestSessionStore(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }

    // Writes a private temporary file beside the session file, flushed to disk, and renames it
    // over the session file, so a failed write leaves the previous file. Never throws: a failure
    // is logged as "Could not persist auth session: " + the reason and false returned.
    bool write(const QString &refreshToken, const QString &uid) const;
    // Deletes the session file when there is one; a failure is logged.
    void clear() const;
    // The stored session; none when there is no file, or it is not a regular file of this user
    // holding the two texts.
    std::optional<StoredSession> read() const;

private:
    QString m_path;
};
