#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// A chart with its link directive lines ("x_spotify", "x_youtube", "x_audio") moved out
// into validated link fields.
class ReferenceLinkHarvest {
public:
    struct Fields {
        QString text;
        // At least one link directive line was removed.
        bool changed = false;
        std::optional<QString> spotifyUrl;
        std::optional<QString> youtubeUrl;
        std::optional<QString> audioUrl;
        // Directive names whose non-blank value failed validation, in the order
        // "x_spotify", "x_youtube", "x_audio".
        QStringList invalid;
    };

    explicit ReferenceLinkHarvest(Fields fields) : m(std::move(fields)) {}

    const QString &text() const { return m.text; }
    bool changed() const { return m.changed; }
    const std::optional<QString> &spotifyUrl() const { return m.spotifyUrl; }
    const std::optional<QString> &youtubeUrl() const { return m.youtubeUrl; }
    const std::optional<QString> &audioUrl() const { return m.audioUrl; }
    const QStringList &invalid() const { return m.invalid; }

private:
    Fields m;
};

// Removes the link directive lines outside tab sections and validates their values (the
// first value of each name, from the metadata map when the caller already parsed the text).
// Never throws: unusable links come back as null fields and invalid names.
ReferenceLinkHarvest harvestReferenceLinks(const QString &text,
                                           const std::optional<QMap<QString, QString>> &metadata = std::nullopt);
