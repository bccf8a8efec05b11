/*
 * Holds the result of one lookup: the fields are filled by name, moved in together and read
 * through references into this object, so a caller must not keep such a reference longer than the
 * object.
 */
#pragma once

#include <QString>
#include <optional>

// The oEmbed metadata of one Spotify track link.
class SpotifyOEmbedMetadata {
public:
    struct Fields {
        QString url; // the lookup URL
        std::optional<QString> title;
        std::optional<QString> thumbnailUrl;
        std::optional<QString> providerName;
    };

    explicit SpotifyOEmbedMetadata(Fields fields) : m(std::move(fields)) {}

    const QString &url() const { return m.url; }
    const std::optional<QString> &title() const { return m.title; }
    const std::optional<QString> &thumbnailUrl() const { return m.thumbnailUrl; }
    const std::optional<QString> &providerName() const { return m.providerName; }

private:
    Fields m;
};
