#pragma once

#include "common/async/task.h"
#include "data/repository/watched.h"
#include "records/note.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The fields of a note to create; the first six are required.
struct NewNote {
    QString bandId;
    QString body;
    QString memberId;
    QString songId;
    QString updatedBy;
    NoteVisibility visibility = NoteVisibility::Private;
    qint64 anchorOccurrence = 0;
    std::optional<QString> anchorText = std::nullopt;
    std::optional<qint64> lineAnchor = std::nullopt;
};

// What reassignOwner changed.
struct NoteOwnershipCounts {
    qint64 adopted = 0;
    qint64 quarantined = 0;
};

// The one door to chart notes.
class NoteRepository {
public:
    virtual ~NoteRepository() = default;

    // The live notes on a song that the member owns or that the band sees, oldest first.
    virtual Task<std::vector<Note>> listForSong(QString viewerId, QString songId) = 0;
    virtual WatchedPtr<std::vector<Note>> watchForSong(QString viewerId, QString songId) = 0;
    // The band's live notes, newest first.
    virtual WatchedPtr<std::vector<Note>> watchAll(QString bandId) = 0;
    virtual Task<std::optional<QDateTime>> latestUpdatedAt(QString bandId) = 0;

    // The body is stored as given. Throws InputLimitException before anything is written.
    virtual Task<Note> create(NewNote note) = 0;
    // Throws InputLimitException, or StateError when the note no longer exists.
    virtual Task<Note> update(Note note) = 0;
    virtual Task<> softDelete(QString id, QString updatedBy) = 0;
    // Holds back the band's notes of the foreign accounts and gives every other foreign note
    // to the uid, in one transaction; authors and times stay.
    virtual Task<NoteOwnershipCounts> reassignOwner(QString bandId, QString uid, QSet<QString> foreignUids) = 0;
    // Marks the member's held-back, never-synced notes in those bands pending again.
    virtual Task<qint64> resumeSyncForOwner(QStringList bandIds, QString memberId) = 0;
};
