#pragma once

#include "common/async/serial_queue.h"
#include "common/async/task.h"
#include "common/json.h"
#include "sync/sync_conflict.h"

#include <QString>
#include <QStringList>

class LocalIdentity;
class MembershipRepository;
class SongRepository;

// The title of a conflicted copy: " (conflicted copy)" appended, never twice.
QString conflictedCopyTitle(const QString &title);

// Keeps a chart this account lost to a newer one as a new song of the band: only when the lost
// fields hold the chart and the discarded version was written by this account (updatedBy).
// Nothing is made for a deleted version or a blank chart, nor when the band already holds a live
// song with the copy's title and exactly that chart. Logs its outcome; never fails.
Task<> preserveSongConflict(QString updatedBy, QString bandId, Json localFields, QStringList lost, QString songId,
                            SongRepository &songs);

// The conflict copies of songs as this account may make them: an account whose song writes the
// band's server refuses makes none (its copies could never sync).
class SongConflictCopies {
public:
    SongConflictCopies(SongRepository &songs, MembershipRepository &memberships, const LocalIdentity &identity);

    // The song engine's conflict handler: this account's discarded chart, and the cloud chart
    // this device replaced with its own newer one, each kept as a copy.
    Task<> preserve(QString bandId, SyncConflict conflict);
    // A stored chart that the user's save replaced (it changed while the editor was open).
    Task<> preserveReplaced(QString bandId, QString songId, Json replacedFields);

private:
    SongRepository &m_songs;
    MembershipRepository &m_memberships;
    const LocalIdentity &m_identity;
    // One copy at a time: the listen and the push's read-back can report one conflict at once,
    // and each looks for an existing copy before it makes its own.
    SerialQueue m_copies;
};
