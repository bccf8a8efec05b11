/*
 * Deletes songs and what depends on them in one transaction. The band of each song is read first,
 * while the song rows still exist, and a receipt update is made per band. Then the songs' notes
 * become tombstones or are deleted, and last the chart, art and song rows go.
 */
#include "data/sqlite/song_purge.h"

#include "data/db/row_record.h"
#include "data/repository/trash_retention.h"
#include "data/sqlite/row_values.h"
#include "data/sqlite/sqlite_settings_repository.h"

#include <QHash>

namespace {

const TableSet kNoteTable{QStringLiteral("notes")};

// Purged songs' notes: synced live notes this device may push become pending tombstones,
// other members' become local tombstones, never-synced ones go.
void cascadeToNotes(DbSession &session, const QStringList &ids, const std::optional<QString> &ownerUid, qint64 nowSeconds)
{
    const QString inList = placeholders(ids.size());
    // Notes already marked deleted are left out, so an earlier tombstone keeps its time and its
    // pending flag.
    const QString synced = QStringLiteral(" WHERE song_id IN (%1) AND synced_at IS NOT NULL AND deleted = 0").arg(inList);
    // Arguments bind by position: the time for SET first, then the song ids, then the owner where
    // a statement tests member_id. Two ids and an owner give time, id, id, uid.
    SqlArgs args{nowSeconds};
    const SqlArgs idArgs = textArgs(ids);
    args.insert(args.end(), idArgs.begin(), idArgs.end());
    if (!ownerUid) {
        session.write(kNoteTable, QStringLiteral("UPDATE notes SET deleted = 1, pending_sync = 1, updated_at = ?") + synced, args);
    } else {
        SqlArgs own = args;
        own.emplace_back(*ownerUid);
        session.write(kNoteTable, QStringLiteral("UPDATE notes SET deleted = 1, pending_sync = 1, updated_at = ?") + synced
                                  + QStringLiteral(" AND member_id = ?"), own);
        // The owner's notes are already deleted by the statement above and are excluded by <> as
        // well, so their pending flag stays 1.
        session.write(kNoteTable, QStringLiteral("UPDATE notes SET deleted = 1, pending_sync = 0, updated_at = ?") + synced
                                  + QStringLiteral(" AND member_id <> ?"), own);
    }
    // Takes idArgs alone, since there is no time to bind here, and has no test on deleted.
    session.write(kNoteTable, QStringLiteral("DELETE FROM notes WHERE song_id IN (%1) AND synced_at IS NULL").arg(inList), idArgs);
}

} // namespace

void purgeSongsIn(DbSession &session, const QStringList &ids, const std::optional<QString> &ownerUid, qint64 nowMillis)
{
    if (ids.isEmpty())
        return;
    session.transaction([&] {
        const QString inList = placeholders(ids.size());
        const SqlArgs idArgs = textArgs(ids);
        QStringList bands;
        QHash<QString, QStringList> idsByBand;
        RowReader reader = SongRow::reader();
        // An id without a song row gives no receipt, yet the cascade and the deletes below still
        // run over the full id list.
        session.query(QStringLiteral("SELECT id, band_id FROM songs WHERE id IN (%1)").arg(inList), idArgs,
                      [&](const SqlRow &row) {
                          const SongRow::Fields song(reader, row);
                          const QString band = song.text<"bandId">();
                          // Tested before the append below creates the hash entry, so each band is
                          // listed once, in the order first met.
                          if (!idsByBand.contains(band))
                              bands.append(band);
                          idsByBand[band].append(song.text<"id">());
                      });
        for (const QString &band : bands)
            SqliteSettingsRepository::modifyIn(session, purgeReceiptsKey(band), recordingPurgeReceipts(idsByBand.value(band), nowMillis));
        // The notes table keeps whole seconds, so 1500 ms is passed on as 1.
        cascadeToNotes(session, ids, ownerUid, nowMillis / 1000);
        session.write({QStringLiteral("pdf_charts")}, QStringLiteral("DELETE FROM pdf_charts WHERE song_id IN (%1)").arg(inList), idArgs);
        session.write({QStringLiteral("song_art")}, QStringLiteral("DELETE FROM song_art WHERE song_id IN (%1)").arg(inList), idArgs);
        session.write({QStringLiteral("songs")}, QStringLiteral("DELETE FROM songs WHERE id IN (%1)").arg(inList), idArgs);
    });
}
