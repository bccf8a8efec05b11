/*
 * Reads and writes notes on songs and marks local changes for sync in the pending_sync column. The
 * one-time and the live list for a song share visibleOnSong(), so both apply the same visibility
 * rule. create(), update() and softDelete() set the pending flag in the same statement as the
 * change itself. reassignOwnerIn() and resumeSyncForOwner() leave the text of the notes alone and
 * change only who owns them and which of them are pending.
 */
#include "data/sqlite/sqlite_note_repository.h"

#include "common/clock.h"
#include "common/errors.h"
#include "common/uuid.h"
#include "data/db/app_database.h"
#include "data/repository/input_limits.h"
#include "data/sqlite/note_rows.h"
#include "data/sqlite/row_values.h"
#include "data/sqlite/watched_query_stream.h"
#include "records/field_times.h"

using namespace note_rows;

namespace {

const TableSet kNotes{QStringLiteral("notes")};

// Viewers see their own notes whatever the visibility, and those of others only when shared with
// the band. The parentheses matter: AND binds tighter than OR, so without them band notes of other
// songs, and deleted ones, would match as well.
std::vector<Note> visibleOnSong(DbSession &session, const QString &viewerId, const QString &songId)
{
    return notesFromQuery(session,
                          QStringLiteral("SELECT %1 FROM notes WHERE song_id = ? AND deleted = 0 "
                                         "AND (member_id = ? OR visibility = 'band') ORDER BY updated_at")
                              .arg(noteColumns()),
                          {songId, viewerId});
}

} // namespace

Task<std::vector<Note>> SqliteNoteRepository::listForSong(QString viewerId, QString songId)
{
    return m_database.run([viewerId, songId](DbSession &session) { return visibleOnSong(session, viewerId, songId); });
}

WatchedPtr<std::vector<Note>> SqliteNoteRepository::watchForSong(QString viewerId, QString songId)
{
    return watchQuery(m_database, kNotes,
                      [viewerId, songId](DbSession &session) { return visibleOnSong(session, viewerId, songId); });
}

WatchedPtr<std::vector<Note>> SqliteNoteRepository::watchAll(QString bandId)
{
    // There is no viewer test here: the list holds the notes of all members of the band, whatever
    // their visibility.
    const QString sql = QStringLiteral("SELECT %1 FROM notes WHERE band_id = ? AND deleted = 0 ORDER BY updated_at DESC").arg(noteColumns());
    return watchQuery(m_database, kNotes, [sql, bandId](DbSession &session) { return notesFromQuery(session, sql, {bandId}); });
}

Task<std::optional<QDateTime>> SqliteNoteRepository::latestUpdatedAt(QString bandId)
{
    return m_database.run([bandId](DbSession &session) {
        const std::optional<SqlValue> latest =
            session.queryValue(QStringLiteral("SELECT MAX(updated_at) FROM notes WHERE band_id = ? AND deleted = 0"), {bandId});
        // MAX over no rows still returns one row, holding NULL, so a band without live notes
        // arrives as a null value and not as a missing one. Both cases give an empty result.
        if (!latest || latest->isNull())
            return std::optional<QDateTime>();
        return std::optional<QDateTime>(timeFromSeconds(std::get<qint64>(latest->variant())));
    });
}

Task<Note> SqliteNoteRepository::create(NewNote fields)
{
    // Checked before the record is built and the unit runs, so a rejected body never reaches the
    // database.
    validateNoteFields(fields.body);
    const Note note({.id = m_newId(), .bandId = fields.bandId, .songId = fields.songId, .memberId = fields.memberId,
                     .visibility = fields.visibility, .lineAnchor = fields.lineAnchor, .anchorText = fields.anchorText,
                     .anchorOccurrence = fields.anchorOccurrence, .body = fields.body, .updatedAt = wholeSecondNow(m_clock),
                     .updatedBy = fields.updatedBy, .deleted = false});
    auto unit = [note](DbSession &session) {
        SqlArgs values = noteValues(note);
        // noteValues() gives twelve values in column order and this flag is the thirteenth, which
        // is what placeholders(13) counts. A new note column means raising that number too.
        values.push_back(true);
        session.write(kNotes, QStringLiteral("INSERT INTO notes (%1, pending_sync) VALUES (%2)").arg(noteColumns(), placeholders(13)),
                      values);
    };
    co_await m_database.run(std::move(unit));
    co_return note;
}

Task<Note> SqliteNoteRepository::update(Note record)
{
    validateNoteFields(record.body());
    const Note note = record.copyWith({.updatedAt = wholeSecondNow(m_clock)});
    auto unit = [note](DbSession &session) {
        // Band, song, member and the deleted flag are not in the SET list, so an edit can neither
        // move a note nor change its owner.
        return session.write(kNotes,
                             QStringLiteral("UPDATE notes SET visibility = ?, line_anchor = ?, anchor_text = ?, "
                                            "anchor_occurrence = ?, body = ?, updated_at = ?, updated_by = ?, "
                                            "pending_sync = 1 WHERE id = ?"),
                             {noteVisibilityName(note.visibility()), note.lineAnchor(), note.anchorText(),
                              note.anchorOccurrence(), note.body(), secondsOf(note.updatedAt()), note.updatedBy(), note.id()});
    };
    // The match is by id alone: a note that is only marked deleted still counts as one changed
    // row, and just a missing row gives 0.
    const qint64 changed = co_await m_database.run(std::move(unit));
    // The row was purged meanwhile (by sync): saying "saved" would lose the edit.
    if (changed == 0)
        throw StateError(QStringLiteral("This note no longer exists, so the changes could not be saved."));
    co_return note;
}

Task<> SqliteNoteRepository::softDelete(QString id, QString updatedBy)
{
    const qint64 now = secondsOf(wholeSecondNow(m_clock));
    auto unit = [id, updatedBy, now](DbSession &session) {
        // The row stays as a tombstone with its pending flag set, so the deletion can itself be
        // synced. An id without a row changes nothing and is not reported.
        session.write(kNotes, QStringLiteral("UPDATE notes SET deleted = 1, updated_at = ?, updated_by = ?, pending_sync = 1 WHERE id = ?"),
                      {now, updatedBy, id});
    };
    co_await m_database.run(std::move(unit));
}

// Gives the band's notes to uid, except those of foreignUids, which are held back from sync. With
// uid A, foreign B, and notes by A, B and C: B's note gets pending_sync = 0 and counts as
// quarantined, C's goes to A as pending and counts as adopted, and A's is left as it was. Neither
// statement tests deleted, so tombstones are treated the same way.
NoteOwnershipCounts SqliteNoteRepository::reassignOwnerIn(DbSession &session, const QString &bandId, const QString &uid,
                                                          const QSet<QString> &foreignUids)
{
    return session.transaction([&] {
        const QStringList foreign(foreignUids.begin(), foreignUids.end());
        NoteOwnershipCounts counts;
        const SqlArgs foreignArgs = textArgs(foreign);
        QString notForeign;
        // Follows the placeholders: the new owner for SET, the band, then the owner again for the
        // <> test. Foreign ids are added only together with their NOT IN part, so two of them make
        // five arguments.
        SqlArgs adoptArgs{uid, bandId, uid};
        // With no foreign ids there is nothing to hold, and all notes in the band that belong to
        // someone else are adopted.
        if (!foreign.isEmpty()) {
            const QString inForeign = QStringLiteral("member_id IN (%1)").arg(placeholders(foreign.size()));
            SqlArgs holdArgs{bandId};
            holdArgs.insert(holdArgs.end(), foreignArgs.begin(), foreignArgs.end());
            // Counts each matching note, including those that were not pending before. The hold
            // does not exempt uid, so a uid listed among the foreign ones has its notes held too.
            counts.quarantined = session.write(kNotes, QStringLiteral("UPDATE notes SET pending_sync = 0 WHERE band_id = ? AND ") + inForeign, holdArgs);
            notForeign = QStringLiteral(" AND NOT ") + inForeign;
            adoptArgs.insert(adoptArgs.end(), foreignArgs.begin(), foreignArgs.end());
        }
        counts.adopted = session.write(kNotes,
                                       QStringLiteral("UPDATE notes SET member_id = ?, pending_sync = 1 WHERE band_id = ? AND member_id <> ?")
                                           + notForeign,
                                       adoptArgs);
        return counts;
    });
}

Task<NoteOwnershipCounts> SqliteNoteRepository::reassignOwner(QString bandId, QString uid, QSet<QString> foreignUids)
{
    return m_database.run([bandId, uid, foreignUids](DbSession &session) { return reassignOwnerIn(session, bandId, uid, foreignUids); });
}

// Makes the member's held notes pending again, but only those never synced; a held note with a
// synced_at stays as it is. The result counts notes switched from 0 to 1, so repeating the call at
// once gives 0.
Task<qint64> SqliteNoteRepository::resumeSyncForOwner(QStringList bandIds, QString memberId)
{
    if (bandIds.isEmpty())
        co_return 0;
    // The member id is bound before the bands because its test comes first in the statement.
    SqlArgs args{memberId};
    const SqlArgs bandArgs = textArgs(bandIds);
    args.insert(args.end(), bandArgs.begin(), bandArgs.end());
    const QString sql = QStringLiteral("UPDATE notes SET pending_sync = 1 WHERE member_id = ? AND band_id IN (%1) "
                                       "AND pending_sync = 0 AND synced_at IS NULL")
                            .arg(placeholders(bandIds.size()));
    auto unit = [sql, args](DbSession &session) { return session.write(kNotes, sql, args); };
    co_return co_await m_database.run(std::move(unit));
}
