#pragma once

#include <QString>
#include <optional>

// The song fields an import proposes from a text: what the editor fills in before saving.
class SongDraft {
public:
    struct Fields {
        QString title;
        QString artist;
        std::optional<QString> songKey;
        std::optional<qint64> tempo;
        QString chordproBody;
        std::optional<QString> spotifyUrl;
        std::optional<QString> audioUrl;
        std::optional<QString> youtubeUrl;
        // A Spotify link resolved to a title, so the editor can offer a YouTube search.
        bool suggestYoutubeSearch = false;
    };

    SongDraft() = default;
    explicit SongDraft(Fields fields) : m(std::move(fields)) {}

    const QString &title() const { return m.title; }
    const QString &artist() const { return m.artist; }
    const std::optional<QString> &songKey() const { return m.songKey; }
    std::optional<qint64> tempo() const { return m.tempo; }
    const QString &chordproBody() const { return m.chordproBody; }
    const std::optional<QString> &spotifyUrl() const { return m.spotifyUrl; }
    const std::optional<QString> &audioUrl() const { return m.audioUrl; }
    const std::optional<QString> &youtubeUrl() const { return m.youtubeUrl; }
    bool suggestYoutubeSearch() const { return m.suggestYoutubeSearch; }

private:
    Fields m;
};
