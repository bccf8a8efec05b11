/*
 * Declares the oEmbed cache repository, whose writes record a fetch's success or failure and whose
 * read returns both; the database and clock are held by reference and must outlive it.
 */
#pragma once

#include "data/repository/o_embed_cache_repository.h"

class AppDatabase;
class Clock;

class SqliteOEmbedCacheRepository final : public OEmbedCacheRepository {
public:
    SqliteOEmbedCacheRepository(AppDatabase &database, const Clock &clock) : m_database(database), m_clock(clock) {}

    Task<std::optional<OEmbedCacheEntry>> getEntry(QString url) override;
    Task<> put(SpotifyOEmbedMetadata metadata) override;
    Task<> recordFailure(QString url, qint64 attempts, QDateTime failedAt, bool permanent,
                         std::optional<QDateTime> retryAt) override;

private:
    AppDatabase &m_database;
    const Clock &m_clock;
};
