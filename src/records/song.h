/*
 * Holds a song as a value in two layers: the details a user edits, and the record data around
 * them. Getters reach into both layers, so readers need not know where a field lives. There are no
 * setters; copyWith, withDetails or a newly filled Fields gives the changed song.
 */
#pragma once

#include "records/optional_change.h"
#include "records/song_details.h"
#include "records/song_summary.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// What Song::copyWith may change; every field left out keeps its value.
struct SongChanges {
    std::optional<QString> title;
    std::optional<QString> artist;
    // Nullable fields use OptionalChange so that "leave the key alone" and "remove the key" stay
    // distinct.
    OptionalChange<QString> songKey;
    OptionalChange<qint64> tempo;
    std::optional<QStringList> tags;
    std::optional<QString> chordproBody;
    OptionalChange<QString> spotifyUrl;
    OptionalChange<QString> audioUrl;
    OptionalChange<QString> youtubeUrl;
    std::optional<QDateTime> updatedAt;
    std::optional<QString> updatedBy;
    OptionalChange<QDateTime> chartUpdatedAt;
    // Unlike the changes of bands, memberships, notes and setlists, these can set the deleted mark
    // or lift it.
    std::optional<bool> deleted;
};

// A song chart of a band.
class Song {
public:
    struct Fields {
        QString id;
        QString bandId;
        // Kept as one block so that withDetails can replace it in a single assignment.
        SongDetails details;
        // Neither SongChanges nor SongDetails carries this value, so a new one requires a Song
        // built from Fields.
        std::optional<qint64> durationSeconds;
        std::optional<qint64> autoscrollSeconds;
        bool chartIsPdf = false;
        QDateTime updatedAt;
        QString updatedBy;
        std::optional<QDateTime> chartUpdatedAt;
        bool deleted = false;
    };

    explicit Song(Fields fields) : m(std::move(fields)) {}

    // songFields takes the addresses of these getters as template arguments, so an overload of one
    // would make its name ambiguous there. Getters that return references point into this Song and
    // must not be used after it is gone.
    const QString &id() const { return m.id; }
    const QString &bandId() const { return m.bandId; }
    const SongDetails &details() const { return m.details; }
    const QString &title() const { return m.details.title; }
    const QString &artist() const { return m.details.artist; }
    const std::optional<QString> &songKey() const { return m.details.songKey; }
    std::optional<qint64> tempo() const { return m.details.tempo; }
    const QStringList &tags() const { return m.details.tags; }
    std::optional<qint64> durationSeconds() const { return m.durationSeconds; }
    const QString &chordproBody() const { return m.details.chordproBody; }
    const std::optional<QString> &spotifyUrl() const { return m.details.spotifyUrl; }
    const std::optional<QString> &audioUrl() const { return m.details.audioUrl; }
    const std::optional<QString> &youtubeUrl() const { return m.details.youtubeUrl; }
    std::optional<qint64> autoscrollSeconds() const { return m.autoscrollSeconds; }
    bool chartIsPdf() const { return m.chartIsPdf; }
    const QDateTime &updatedAt() const { return m.updatedAt; }
    const QString &updatedBy() const { return m.updatedBy; }
    const std::optional<QDateTime> &chartUpdatedAt() const { return m.chartUpdatedAt; }
    bool deleted() const { return m.deleted; }

    // id, band, duration, auto-scroll and the PDF flag always carry over.
    Song copyWith(const SongChanges &changes = {}) const;
    // Every detail replaced; the rest carried over.
    Song withDetails(SongDetails details) const;

    SongSummary toSummary() const;

private:
    Fields m;
};
