/*
 * Resolves YouTube links through a memo keyed by the canonical URL, so different spellings of one
 * video's link share an entry. The first ask stores an unfinished entry and starts the request;
 * later asks await that same entry, finished or not.
 */
#include "metadata/o_embed_youtube_metadata_service.h"

#include "chart/youtube/youtube_links.h"
#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "metadata/youtube_o_embed_client.h"


OEmbedYoutubeMetadataService::OEmbedYoutubeMetadataService(YoutubeOEmbedClient &client) : m_client(client) {}

OEmbedYoutubeMetadataService::~OEmbedYoutubeMetadataService() = default;

Task<std::optional<YoutubeOEmbedMetadata>> OEmbedYoutubeMetadataService::resolve(QString link)
{
    const std::optional<QString> url = youtubeCanonicalUrl(link);
    if (!url)
        co_return std::nullopt;
    const auto known = m_memo.constFind(*url);
    Entry entry = known != m_memo.cend() ? *known : Entry();
    if (known == m_memo.cend()) {
        // Stored before the request starts, so that a request that fails at once finds its entry
        // to remove.
        m_memo.insert(*url, entry);
        fireAndForget(fetchInto(*url, entry), QStringLiteral("YouTube metadata"));
    }
    co_return co_await entry;
}

// Finishes the entry on success and failure alike, with nothing after a failure, so waiters don't
// hang. A failed entry leaves the memo before it is finished: a waiter that asks again as it
// resumes then starts a new request. The comparison makes sure that only this request's own entry
// is removed.
Task<> OEmbedYoutubeMetadataService::fetchInto(QString url, Entry entry)
{
    const LifeToken alive = m_life.token();
    std::optional<YoutubeOEmbedMetadata> answer;
    try {
        answer = co_await m_client.fetch(url);
    } catch (...) {
        logDebug(QStringLiteral("YouTube metadata for ") + url + QStringLiteral(" failed: ") + describeException(std::current_exception()));
        // A request dropped at tear-down fails after the service has gone: only its waiters hear.
        if (alive && m_memo.value(url) == entry)
            m_memo.remove(url);
    }
    entry.finish(std::move(answer));
}
