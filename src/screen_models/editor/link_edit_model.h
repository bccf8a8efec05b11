#pragma once

#include "common/async/task.h"
#include "common/clock.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class SpotifyMetadataService;
class YoutubeMetadataService;

// Which service a link dialog and its preview are for.
enum class LinkPreviewKind { spotify, youtube };

// What the preview row shows. A title of none: no look-up has answered; empty: it answered
// without one.
struct LinkPreviewData {
    std::optional<QString> title;
    std::optional<QString> artist;
    std::optional<QString> artworkUrl;

    bool operator==(const LinkPreviewData &) const = default;
};

// The canonical link of the kind that the trimmed text names: a video's short link, a Spotify
// track's lookup link; none for any other text.
std::optional<QString> canonicalLinkUrl(LinkPreviewKind kind, const QString &text);

// The preview shown before any look-up answers: a video's thumbnail; nothing for Spotify.
std::optional<LinkPreviewData> initialLinkPreview(LinkPreviewKind kind, const QString &link);

// The link's title, artist and artwork from the metadata services; a link they do not know
// gives an empty title. Never fails.
Task<LinkPreviewData> fetchLinkPreview(QString link, LinkPreviewKind kind, SpotifyMetadataService &spotify,
                                       YoutubeMetadataService &youtube);

// The clipboard's text, trimmed, when it is a video link (youtube) or a Spotify track link
// (spotify); none for any other text, a playlist included.
std::optional<QString> clipboardLinkFor(LinkPreviewKind kind, const std::optional<QString> &clipboard);

// What saving the field gives: empty for blanks, else the canonical link of the kind when the
// text names one, else the trimmed text.
QString savedLinkText(LinkPreviewKind kind, const QString &text);

// The link dialog's state: the field's text, the link the preview follows (for Spotify only
// after a 500 ms pause in typing, for YouTube at once), the preview, and the note about a link
// pasted from the clipboard. A look-up's answer is kept only while its link is still current
// and the model exists.
class LinkEditModel {
public:
    static constexpr std::chrono::milliseconds kSpotifyPause{500};

    struct Services {
        Clock &clock;
        SpotifyMetadataService &spotify;
        YoutubeMetadataService &youtube;
        // The notes or the preview changed.
        std::function<void()> changed;
    };

    LinkEditModel(LinkPreviewKind kind, const QString &initial, Services services);
    ~LinkEditModel();
    LinkEditModel(const LinkEditModel &) = delete;
    LinkEditModel &operator=(const LinkEditModel &) = delete;

    LinkPreviewKind kind() const { return m_kind; }
    // Only a dialog opened without a link reads the clipboard.
    bool readsClipboard() const { return m_readsClipboard; }
    // The clipboard's text as read after the first frame: a link of the kind goes into the
    // field while it is still empty; answers whether it did.
    bool pasteFromClipboard(const std::optional<QString> &clipboard);

    const QString &text() const { return m_text; }
    // Every change of the field's text.
    void setText(const QString &text);

    bool showsPastedNote() const { return m_pasted && *m_pasted == m_text; }
    // "Doesn't look like a ... link, but you can save it anyway" while the synced text is no link.
    std::optional<QString> warning() const;
    // The preview row shows while there is a current link; a preview of none reads "Looking up...".
    bool showsPreviewRow() const { return m_state->currentLink.has_value(); }
    const std::optional<LinkPreviewData> &preview() const { return m_state->preview; }
    const std::optional<QString> &currentLink() const { return m_state->currentLink; }

    QString save() const { return savedLinkText(m_kind, m_text); }

private:
    struct State {
        std::optional<QString> currentLink;
        std::optional<LinkPreviewData> preview;
    };

    void schedulePreviewSync();
    void syncPreview();
    static Task<> fetchPreview(std::weak_ptr<State> state, Services services, LinkPreviewKind kind, QString link);

    LinkPreviewKind m_kind;
    Services m_services;
    bool m_readsClipboard;
    QString m_text;
    QString m_syncedText;
    std::optional<QString> m_pasted;
    TimerHandle m_timer;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
