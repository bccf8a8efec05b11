/*
 * Declares the note repository on the app database: single reads and edits come back as a Task,
 * live lists as a WatchedPtr, and the static ownership change takes a DbSession so that code
 * already on the worker can run it without a repository object.
 */
#pragma once

#include "common/uuid.h"
#include "data/repository/note_repository.h"

class AppDatabase;
class Clock;
class DbSession;

class SqliteNoteRepository final : public NoteRepository {
public:
    // The id source can be swapped by the caller, for instance for one that gives predictable ids.
    SqliteNoteRepository(AppDatabase &database, const Clock &clock, RowIdSource newId = newUuid)
        : m_database(database), m_clock(clock), m_newId(std::move(newId))
    {
    }

    Task<std::vector<Note>> listForSong(QString viewerId, QString songId) override;
    WatchedPtr<std::vector<Note>> watchForSong(QString viewerId, QString songId) override;
    WatchedPtr<std::vector<Note>> watchAll(QString bandId) override;
    Task<std::optional<QDateTime>> latestUpdatedAt(QString bandId) override;
    Task<Note> create(NewNote note) override;
    Task<Note> update(Note note) override;
    Task<> softDelete(QString id, QString updatedBy) override;
    Task<NoteOwnershipCounts> reassignOwner(QString bandId, QString uid, QSet<QString> foreignUids) override;
    Task<qint64> resumeSyncForOwner(QStringList bandIds, QString memberId) override;

    // reassignOwner on the worker; inside a caller's transaction it joins it.
    static NoteOwnershipCounts reassignOwnerIn(DbSession &session, const QString &bandId, const QString &uid,
                                               const QSet<QString> &foreignUids);

private:
    // Both are held by reference, so the database and the clock have to outlive the repository.
    AppDatabase &m_database;
    const Clock &m_clock;
    RowIdSource m_newId;
};
