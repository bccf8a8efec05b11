#pragma once

#include "db/bands/band_level_operations.h"
#include "db/files/sqlite_pdf_chart_repository.h"
#include "db/files/sqlite_song_art_repository.h"
#include "db/repositories/sqlite_band_repository.h"
#include "db/repositories/sqlite_local_audio_repository.h"
#include "db/repositories/sqlite_membership_repository.h"
#include "db/repositories/sqlite_note_repository.h"
#include "db/repositories/sqlite_o_embed_cache_repository.h"
#include "db/repositories/sqlite_setlist_repository.h"
#include "db/repositories/sqlite_settings_repository.h"
#include "db/repositories/sqlite_song_repository.h"
#include "repository/repositories.h"

class Clock;
class LocalIdentity;

// Every repository over the one library database, each built once here and never replaced.
// The clock stamps the writes; the identity answers who owns what a purge leaves behind.
class SqliteRepositories final : public Repositories {
public:
    SqliteRepositories(AppDatabase &database, const Clock &clock, const LocalIdentity &identity);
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

    Task<> migrateAttribution(QString fromUid, QString toUid) override;
    Task<BandMergeCounts> mergeBandInto(BandMerge merge) override;
    Task<> cascadeSoftDelete(QString bandId, QString updatedBy) override;
    Task<> retireBandLocally(QString bandId, QString updatedBy) override;

private:
    AppDatabase &m_database;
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
    BandLevelOperations m_bandOperations;
};
