/*
 * Adds to the shared sync store what notes need of their own: deleting one note, and listing the
 * band-visible notes of a band that belong to other members.
 */
#include "data/sync/sqlite_note_sync_store.h"

SqliteNoteSyncStore::SqliteNoteSyncStore(AppDatabase &database, const Clock &clock, OwnerUidProvider ownerUid)
    : SqliteSyncStore(database, clock), m_ownerUid(std::move(ownerUid))
{
}

SqliteNoteSyncStore::~SqliteNoteSyncStore() = default;

Task<> SqliteNoteSyncStore::purge(QString id)
{
    return m_database.run([id](DbSession &session) {
        session.write({NoteSyncTable::name()}, QStringLiteral("DELETE FROM notes WHERE id = ?"), {id});
    });
}

Task<QStringList> SqliteNoteSyncStore::cachedBandNoteIds(QString bandId)
{
    // With no owner there is no telling whose notes are others', so the list is empty and the
    // database is not asked.
    const std::optional<QString> owner = m_ownerUid();
    if (!owner)
        co_return QStringList();
    auto unit = [bandId, owner](DbSession &session) {
        QStringList ids;
        session.query(QStringLiteral("SELECT id FROM notes WHERE band_id = ? AND visibility = ? AND member_id <> ?"),
                      {bandId, noteVisibilityName(NoteVisibility::Band), *owner}, [&](const SqlRow &row) { ids << row.text(0); });
        return ids;
    };
    co_return co_await m_database.run(std::move(unit));
}
