/*
 * Declares the SQLite store for the audio file linked to a song.
 */
#pragma once

#include "data/repository/local_audio_repository.h"

class AppDatabase;
class Clock;

class SqliteLocalAudioRepository final : public LocalAudioRepository {
public:
    SqliteLocalAudioRepository(AppDatabase &database, const Clock &clock) : m_database(database), m_clock(clock) {}

    Task<std::optional<LocalAudioRef>> getForSong(QString songId) override;
    WatchedPtr<QSet<QString>> watchAllSongIds() override;
    /* The name comes before the path, and as all three are QString, swapped arguments would still
       compile. */
    Task<> setPath(QString fileName, QString filePath, QString songId) override;
    Task<> clear(QString songId) override;

private:
    AppDatabase &m_database;
    const Clock &m_clock;
};
