#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The row of a song list, made without reading the chart body. Its fields never change, so copies
// share them: a list of thousands is handed from the database to each screen, sorted and filtered.
class SongSummary {
public:
    struct Fields {
        QString id;
        QString title;
        QString artist;
        std::optional<QString> songKey;
        std::optional<qint64> tempo;
        QStringList tags;
        std::optional<qint64> durationSeconds;
        std::optional<QString> spotifyUrl;
        std::optional<QString> audioUrl;
        std::optional<QString> youtubeUrl;
        bool chartIsPdf = false;
        QDateTime updatedAt;

        bool operator==(const Fields &) const = default;
    };

    explicit SongSummary(Fields fields) : m(std::make_shared<const Fields>(std::move(fields))) {}
    // Copied, never moved: a summary always has its fields.
    SongSummary(const SongSummary &) = default;
    SongSummary &operator=(const SongSummary &) = default;

    const QString &id() const { return m->id; }
    const QString &title() const { return m->title; }
    const QString &artist() const { return m->artist; }
    const std::optional<QString> &songKey() const { return m->songKey; }
    std::optional<qint64> tempo() const { return m->tempo; }
    const QStringList &tags() const { return m->tags; }
    std::optional<qint64> durationSeconds() const { return m->durationSeconds; }
    const std::optional<QString> &spotifyUrl() const { return m->spotifyUrl; }
    const std::optional<QString> &audioUrl() const { return m->audioUrl; }
    const std::optional<QString> &youtubeUrl() const { return m->youtubeUrl; }
    bool chartIsPdf() const { return m->chartIsPdf; }
    const QDateTime &updatedAt() const { return m->updatedAt; }

    // Whether both are copies of one summary: a re-read list hands on the summaries of unchanged rows.
    bool isCopyOf(const SongSummary &other) const { return m == other.m; }
    friend bool operator==(const SongSummary &a, const SongSummary &b) { return a.m == b.m || *a.m == *b.m; }

private:
    std::shared_ptr<const Fields> m;
};
