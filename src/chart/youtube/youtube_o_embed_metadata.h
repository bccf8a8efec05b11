#pragma once

#include <QString>
#include <optional>

// The oEmbed title and author of one YouTube video.
class YoutubeOEmbedMetadata {
public:
    struct Fields {
        std::optional<QString> title;
        std::optional<QString> authorName;
    };

    explicit YoutubeOEmbedMetadata(Fields fields) : m(std::move(fields)) {}

    const std::optional<QString> &title() const { return m.title; }
    const std::optional<QString> &authorName() const { return m.authorName; }

private:
    Fields m;
};
