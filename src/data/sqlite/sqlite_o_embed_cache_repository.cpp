/*
 * Keeps one row per URL with the metadata of the last successful fetch and the state of any
 * failure since. A success overwrites the row and clears its failure columns, while a failure
 * either leaves the stored metadata alone or blanks it, depending on whether it is permanent.
 * Reading turns the row into an entry whose metadata may be absent even though the row exists.
 * Each operation copies its arguments into a unit that the database runs, so the unit does not
 * depend on the caller's variables.
 */
#include "data/sqlite/sqlite_o_embed_cache_repository.h"

#include "common/clock.h"
#include "data/db/app_database.h"
#include "data/db/row_record.h"
#include "data/sqlite/row_values.h"

namespace {
const TableSet kCache{QStringLiteral("spotify_o_embed_cache")};

OEmbedCacheEntry entryFrom(const SpotifyOEmbedCacheData::Fields &row)
{
    const std::optional<QString> title = row.optionalText<"title">();
    const std::optional<QString> thumbnailUrl = row.optionalText<"thumbnailUrl">();
    // put writes NULL to failed_at and recordFailure writes a time, so an empty failedAt means the
    // last write was a success. Such a row counts as metadata even with no title and no thumbnail.
    // After a transient failure one of the two has to be there: a row with a stored title still
    // yields metadata, but a URL whose first fetch failed has neither and yields only the failure
    // state.
    const bool neverFailed = !row.optionalTime<"failedAt">();
    const bool permanent = row.boolean<"permanentFailure">();
    // A track fetched once keeps serving its metadata through transient failures.
    const bool hasMetadata = neverFailed || (!permanent && (title || thumbnailUrl));
    std::optional<SpotifyOEmbedMetadata> metadata;
    if (hasMetadata)
        metadata.emplace(SpotifyOEmbedMetadata::Fields{row.text<"url">(), title, thumbnailUrl, row.optionalText<"providerName">()});
    return OEmbedCacheEntry({std::move(metadata), row.integer<"failureAttempts">(), row.optionalTime<"retryAt">(), permanent});
}
} // namespace

Task<std::optional<OEmbedCacheEntry>> SqliteOEmbedCacheRepository::getEntry(QString url)
{
    return m_database.run([url](DbSession &session) {
        std::optional<OEmbedCacheEntry> entry;
        RowReader reader = SpotifyOEmbedCacheData::reader();
        // The lookup is by the column the upserts conflict on, so at most one row arrives, and
        // without one the entry stays empty. fetched_at is left out because entryFrom does not use
        // it.
        session.query(QStringLiteral("SELECT url, title, thumbnail_url, failed_at, failure_attempts, retry_at, "
                                     "permanent_failure, provider_name FROM spotify_o_embed_cache WHERE url = ?"),
                      {url}, [&](const SqlRow &row) { entry.emplace(entryFrom(SpotifyOEmbedCacheData::Fields(reader, row))); });
        return entry;
    });
}

Task<> SqliteOEmbedCacheRepository::put(SpotifyOEmbedMetadata metadata)
{
    // Read before the unit is handed over, so fetched_at is the moment of the call and not of the
    // write.
    const qint64 now = m_clock.nowUtcSeconds();
    return m_database.run([metadata, now](DbSession &session) {
        session.write(kCache,
                      QStringLiteral("INSERT INTO spotify_o_embed_cache (url, title, thumbnail_url, provider_name, fetched_at, "
                                     "failed_at, failure_attempts, retry_at, permanent_failure) "
                                     "VALUES (?, ?, ?, ?, ?, NULL, 0, NULL, 0) ON CONFLICT(url) DO UPDATE SET "
                                     "title = excluded.title, thumbnail_url = excluded.thumbnail_url, "
                                     "provider_name = excluded.provider_name, fetched_at = excluded.fetched_at, "
                                     "failed_at = NULL, failure_attempts = 0, retry_at = NULL, permanent_failure = 0"),
                      {metadata.url(), metadata.title(), metadata.thumbnailUrl(), metadata.providerName(), now});
    });
}

Task<> SqliteOEmbedCacheRepository::recordFailure(QString url, qint64 attempts, QDateTime failedAt, bool permanent,
                                                  std::optional<QDateTime> retryAt)
{
    // A transient failure keeps what an earlier fetch stored; a permanent one replaces the row.
    const QString onConflict = permanent
        ? QStringLiteral("title = NULL, thumbnail_url = NULL, provider_name = NULL, fetched_at = excluded.fetched_at, "
                         "failed_at = excluded.failed_at, failure_attempts = excluded.failure_attempts, "
                         "retry_at = excluded.retry_at, permanent_failure = 1")
        : QStringLiteral("failed_at = excluded.failed_at, failure_attempts = excluded.failure_attempts, "
                         "retry_at = excluded.retry_at");
    // The order follows the six placeholders below; the failure time appears twice because a new
    // row takes it for both fetched_at and failed_at. On an existing row a transient failure
    // leaves fetched_at alone: stored at 1000 and failing at 2000, the row keeps fetched_at 1000
    // and gets failed_at 2000.
    const SqlArgs args{url, secondsOf(failedAt), secondsOf(failedAt), attempts, secondsOf(retryAt), permanent};
    return m_database.run([onConflict, args](DbSession &session) {
        // Neither conflict clause has placeholders of its own, so the same arguments serve both.
        // The transient clause does not touch permanent_failure, so a row already marked permanent
        // stays so until put clears it.
        session.write(kCache,
                      QStringLiteral("INSERT INTO spotify_o_embed_cache (url, title, thumbnail_url, provider_name, fetched_at, "
                                     "failed_at, failure_attempts, retry_at, permanent_failure) "
                                     "VALUES (?, NULL, NULL, NULL, ?, ?, ?, ?, ?) ON CONFLICT(url) DO UPDATE SET ")
                          + onConflict,
                      args);
    });
}
