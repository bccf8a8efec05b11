#pragma once

#include "data/bands/band_level_operations.h"
#include "data/files/sqlite_pdf_chart_repository.h"
#include "data/files/sqlite_song_art_repository.h"
#include "data/repository/new_library_rows.h"
#include "data/repository/repositories.h"
#include "data/sqlite/sqlite_band_repository.h"
#include "data/sqlite/sqlite_local_audio_repository.h"
#include "data/sqlite/sqlite_membership_repository.h"
#include "data/sqlite/sqlite_note_repository.h"
#include "data/sqlite/sqlite_o_embed_cache_repository.h"
#include "data/sqlite/sqlite_setlist_repository.h"
#include "data/sqlite/sqlite_settings_repository.h"
#include "data/sqlite/sqlite_song_repository.h"
#include "data/sync/sqlite_note_sync_store.h"
#include "data/sync/sqlite_setlist_sync_store.h"
#include "data/sync/sqlite_song_sync_store.h"

class Clock;
class LocalIdentity;

// Every repository and sync store over the one library database, each built once here and
// never replaced. The clock stamps the writes; the identity, asked at each use, says who is
// signed in, for the notes a purge leaves behind and the notes sync pushes.
class SqliteRepositories final : public Repositories {
public:
    // New songs, setlists and notes take their ids from newId.
    SqliteRepositories(AppDatabase &database, const Clock &clock, const LocalIdentity &identity, RowIdSource newId = newUuid);
    // Out of line, so that the stores' template code is compiled here alone, not in every user.
    ~SqliteRepositories() override;
    SqliteRepositories(const SqliteRepositories &) = delete;
    SqliteRepositories &operator=(const SqliteRepositories &) = delete;

    AppDatabase &database() override { return m_database; }
    BandRepository &bands() override { return m_bands; }
    MembershipRepository &memberships() override { return m_memberships; }
    SongRepository &songs() override { return m_songs; }
    SetlistRepository &setlists() override { return m_setlists; }
    NoteRepository &notes() override { return m_notes; }
    LocalAudioRepository &localAudio() override { return m_localAudio; }
    PdfChartRepository &pdfCharts() override { return m_pdfCharts; }
    SongArtRepository &songArt() override { return m_songArt; }
    OEmbedCacheRepository &oEmbedCache() override { return m_oEmbedCache; }
    SettingsRepository &settings() override { return m_settings; }
    SongSyncStore &songSync() override { return m_songSync; }
    SetlistSyncStore &setlistSync() override { return m_setlistSync; }
    NoteSyncStore &noteSync() override { return m_noteSync; }

    Task<> migrateAttribution(QString fromUid, QString toUid) override;
    Task<BandMergeCounts> mergeBandInto(BandMerge merge) override;
    Task<> cascadeSoftDelete(QString bandId, QString updatedBy) override;
    Task<> retireBandLocally(QString bandId, QString updatedBy) override;
    Task<std::vector<Band>> createTogether(NewLibraryRows rows) override;
    Task<std::vector<std::exception_ptr>> createSongsWithFiles(std::vector<NewSongWithFiles> songs) override;

private:
    AppDatabase &m_database;
    const Clock &m_clock;
    RowIdSource m_newId;
    SqliteBandRepository m_bands;
    SqliteMembershipRepository m_memberships;
    SqliteSongRepository m_songs;
    SqliteSetlistRepository m_setlists;
    SqliteNoteRepository m_notes;
    SqliteLocalAudioRepository m_localAudio;
    SqlitePdfChartRepository m_pdfCharts;
    SqliteSongArtRepository m_songArt;
    SqliteOEmbedCacheRepository m_oEmbedCache;
    SqliteSettingsRepository m_settings;
    SqliteSongSyncStore m_songSync;
    SqliteSetlistSyncStore m_setlistSync;
    SqliteNoteSyncStore m_noteSync;
    BandLevelOperations m_bandOperations;
};
