#pragma once

#include "common/async/task.h"
#include "records/band.h"
#include "records/setlist.h"
#include "records/song.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

class Repositories;

// A chart as the application ships it, to tell an untouched sample song from one the user made
// their own.
struct ShippedSample {
    QString title;
    QString artist;
    QString chordproBody;
};
using ShippedSamples = std::vector<ShippedSample>;

// A local band's content offered for a move into a cloud band the user manages.
struct LocalBandMergeOffer {
    Band band;
    // Its live songs that are not sample songs, and live setlists that are not sample-only.
    qint64 songCount = 0;
    qint64 setlistCount = 0;
    // The cloud bands that may take it, in band-list order; never empty.
    std::vector<Band> targets;
    // Per target id: how many of the target's live songs share a duplicate key with an offered song.
    QHash<QString, qint64> duplicatesByTarget;

    // "1 song", "3 songs and 1 setlist", "2 setlists"; "practice notes" when both counts are 0.
    QString itemSummary() const;
};

// Title and artist, each trimmed and lower-cased, joined by a NUL character.
QString duplicateKey(const QString &title, const QString &artist);

// A sample song is one the user never changed: tagged exactly "Sample", its title, artist and
// chart still those of a shipped chart, and no live note on it. Any other song is the user's.
// The ids of the band's sample songs, live and in the trash.
Task<QSet<QString>> sampleSongIdsIn(QString bandId, Repositories &repositories, const ShippedSamples &samples);

// At least one entry, and every entry a sample song (a break is not).
bool setlistIsSampleOnly(const Setlist &setlist, const QSet<QString> &sampleSongIds);

// Only sample songs, sample-only setlists and no live note.
Task<bool> bandIsPristine(QString bandId, Repositories &repositories, const ShippedSamples &samples);

// The bands of the list, in its order, that are live cloud bands not flagged unsynced, in which
// the uid has its own membership as a leader.
Task<std::vector<Band>> writableCloudBands(std::vector<Band> bands, Repositories &repositories, QString uid);

// The merge offer for the given local band, or for the first local band with content of its own
// when none is given; none when there is nothing to offer or nowhere to take it.
Task<std::optional<LocalBandMergeOffer>> resolveLocalBandMergeOffer(Repositories &repositories, std::optional<Band> band,
                                                                    QString uid, const ShippedSamples &samples);

// Whether this user already answered the offer for the band, on this device.
Task<bool> mergePromptAnswered(QString bandId, Repositories &repositories, QString uid);
Task<> markMergePromptAnswered(QString bandId, Repositories &repositories, QString uid);
