/*
 * Turns the text of a link field into a canonical link and keeps a preview in step with it. Typed
 * and pasted text both end in syncPreview, which sets the current link, shows what is known at
 * once and starts a look-up. The look-up runs detached and reaches the model only through a weak
 * pointer to the shared State, where it stores its answer and reports the change.
 */
#include "screen_models/editor/link_edit_model.h"

#include "chart/convert/format_detection.h"
#include "chart/spotify/spotify_links.h"
#include "chart/spotify/spotify_metadata_service.h"
#include "chart/youtube/youtube_links.h"
#include "chart/youtube/youtube_metadata_service.h"
#include "common/async/fire_and_forget.h"
#include "common/text.h"

std::optional<QString> canonicalLinkUrl(LinkPreviewKind kind, const QString &text)
{
    const QString trimmed = trimText(text);
    return kind == LinkPreviewKind::youtube ? youtubeCanonicalUrl(trimmed) : spotifyOEmbedLookupUrl(trimmed);
}

std::optional<LinkPreviewData> initialLinkPreview(LinkPreviewKind kind, const QString &link)
{
    if (kind == LinkPreviewKind::spotify)
        return std::nullopt;
    return LinkPreviewData{std::nullopt, std::nullopt, youtubeThumbnailUrl(link)};
}

Task<LinkPreviewData> fetchLinkPreview(QString link, LinkPreviewKind kind, SpotifyMetadataService &spotify,
                                       YoutubeMetadataService &youtube)
{
    if (kind == LinkPreviewKind::spotify) {
        Task<std::optional<SpotifyOEmbedMetadata>> resolving = spotify.resolve(link);
        const std::optional<SpotifyOEmbedMetadata> metadata = co_await resolving;
        co_return LinkPreviewData{metadata ? metadata->title().value_or(QString()) : QString(), std::nullopt,
                                  metadata ? metadata->thumbnailUrl() : std::nullopt};
    }
    Task<std::optional<YoutubeOEmbedMetadata>> resolving = youtube.resolve(link);
    const std::optional<YoutubeOEmbedMetadata> metadata = co_await resolving;
    const YoutubeTitleArtist named = metadata ? youtubeTitleArtistFrom(metadata->authorName(), metadata->title())
                                              : youtubeTitleArtistFrom(std::nullopt, std::nullopt);
    // The thumbnail is built from the link, not from the answer, so a video keeps its artwork when
    // the look-up finds nothing.
    co_return LinkPreviewData{named.title, named.artist.isEmpty() ? std::nullopt : std::optional<QString>(named.artist),
                              youtubeThumbnailUrl(link)};
}

std::optional<QString> clipboardLinkFor(LinkPreviewKind kind, const std::optional<QString> &clipboard)
{
    if (!clipboard)
        return std::nullopt;
    const QString trimmed = trimText(*clipboard);
    if (trimmed.isEmpty())
        return std::nullopt;
    const DetectedFormat wanted = kind == LinkPreviewKind::youtube ? DetectedFormat::youtubeLink : DetectedFormat::spotifyLink;
    if (detectFormat(trimmed) != wanted)
        return std::nullopt;
    return trimmed;
}

QString savedLinkText(LinkPreviewKind kind, const QString &text)
{
    const QString trimmed = trimText(text);
    if (trimmed.isEmpty())
        return QString();
    return canonicalLinkUrl(kind, trimmed).value_or(trimmed);
}

LinkEditModel::LinkEditModel(LinkPreviewKind kind, const QString &initial, Services services)
    : m_kind(kind), m_services(std::move(services)), m_readsClipboard(initial.isEmpty()), m_text(initial)
{
    if (!initial.isEmpty())
        syncPreview();
}

LinkEditModel::~LinkEditModel() = default;

bool LinkEditModel::pasteFromClipboard(const std::optional<QString> &clipboard)
{
    const std::optional<QString> link = clipboardLinkFor(m_kind, clipboard);
    // The field must be strictly empty: even a typed space blocks the paste.
    if (!m_readsClipboard || !link || !m_text.isEmpty())
        return false;
    m_text = *link;
    m_pasted = *link;
    // A paste syncs directly, so a Spotify link skips the typing pause.
    syncPreview();
    m_services.changed();
    return true;
}

void LinkEditModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Once the text differs, the pasted link is forgotten for good; typing the same link back does
    // not bring the note back.
    if (m_pasted && *m_pasted != m_text)
        m_pasted.reset();
    schedulePreviewSync();
    m_services.changed();
}

std::optional<QString> LinkEditModel::warning() const
{
    // Judged on the synced text rather than the typed one, so a half-typed Spotify link draws no
    // warning before the pause has passed.
    if (isWhiteSpaceOnly(m_syncedText) || m_state->currentLink)
        return std::nullopt;
    return QStringLiteral("Doesn't look like a %1 link, but you can save it anyway")
        .arg(m_kind == LinkPreviewKind::youtube ? QStringLiteral("YouTube") : QStringLiteral("Spotify"));
}

void LinkEditModel::schedulePreviewSync()
{
    if (m_kind == LinkPreviewKind::youtube) {
        syncPreview();
        return;
    }
    // The callback reports a change itself because the report from setText went out before this
    // sync. It reads the text as it stands when the timer fires.
    m_timer = m_services.clock.singleShot(kSpotifyPause, [this] {
        syncPreview();
        m_services.changed();
    });
}

void LinkEditModel::syncPreview()
{
    // Set before the early return below, since the warning depends on it even when the link stays
    // the same, as when one non-link text replaces another.
    m_syncedText = m_text;
    const std::optional<QString> link = canonicalLinkUrl(m_kind, m_text);
    // Edits that leave the canonical link alone, such as added spaces around it, keep the preview
    // and start no second look-up.
    if (link == m_state->currentLink)
        return;
    // The current link has to be in place before the look-up starts, because fetchPreview drops an
    // answer whose link does not match it.
    m_state->currentLink = link;
    m_state->preview = link ? initialLinkPreview(m_kind, *link) : std::nullopt;
    if (link)
        fireAndForget(fetchPreview(m_state, m_services, m_kind, *link), QStringLiteral("link preview"));
}

Task<> LinkEditModel::fetchPreview(std::weak_ptr<State> state, Services services, LinkPreviewKind kind, QString link)
{
    Task<LinkPreviewData> fetching = fetchLinkPreview(link, kind, services.spotify, services.youtube);
    LinkPreviewData preview = co_await fetching;
    const std::shared_ptr<State> current = state.lock();
    // If link A gives way to B while A is being looked up, A's answer ends here; if the field is
    // back at A by then, the answer is used.
    if (!current || current->currentLink != link)
        co_return;
    current->preview = std::move(preview);
    services.changed();
}
