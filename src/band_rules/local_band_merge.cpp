/*
 * Decides whether a local band's content should be offered for merging into a cloud band, and
 * remembers who has answered. resolveOffer finds the cloud bands the user leads, picks a local
 * band that isn't pristine, then counts what is the user's own and what each target already has.
 * Pristine means nothing but shipped samples, which readSampleSongs identifies for the offer,
 * bandIsPristine and sampleSongIdsIn alike. Lists are read as the first value of a repository
 * watch, so a result doesn't follow later changes.
 */
#include "band_rules/local_band_merge.h"

#include "band_rules/edit_rights.h"
#include "data/repository/band_repository.h"
#include "data/repository/band_sync_eligibility.h"
#include "data/repository/first_value.h"
#include "data/repository/membership_repository.h"
#include "data/repository/note_repository.h"
#include "data/repository/repositories.h"
#include "data/repository/setlist_repository.h"
#include "data/repository/settings_repository.h"
#include "data/repository/settings_string_set.h"
#include "data/repository/song_repository.h"
#include "settings/band_state.h"

namespace {

const QString kSampleSongTag = QStringLiteral("Sample");
const QString kMergeAnsweredKey = QStringLiteral("localBandMergeAnswered");
const QString kLocalBandCode = QStringLiteral("LOCAL1");

// An answer counts for one user in one band: band b1 and user u7 give "b1|u7", and another user of
// that band has a separate entry.
QString mergeAnswerOf(const QString &bandId, const QString &uid)
{
    return bandId + QLatin1Char('|') + uid;
}

// The tag alone isn't enough: title, artist and chart must all equal one shipped sample, and a
// note on the song makes it the user's. Changing one letter of the chart therefore turns a sample
// into a song worth merging.
bool isUntouchedSample(const Song &song, const ShippedSamples &samples, const QSet<QString> &songsWithNotes)
{
    if (!song.tags().contains(kSampleSongTag) || songsWithNotes.contains(song.id()))
        return false;
    return std::any_of(samples.begin(), samples.end(), [&](const ShippedSample &sample) {
        return sample.title == song.title() && sample.artist == song.artist() && sample.chordproBody == song.chordproBody();
    });
}

// A band's live songs and which of its songs, live and trashed, are samples: songs, trash and
// notes each read once.
struct SampleSongs {
    std::vector<Song> live;
    QSet<QString> sampleIds;
    bool hasNotes = false;
};

// The band id and samples are taken by value because the coroutine still uses them after being
// suspended; repositories is a reference and must outlive the task.
Task<SampleSongs> readSampleSongs(QString bandId, Repositories &repositories, ShippedSamples shipped)
{
    SampleSongs songs;
    songs.live = co_await firstValue(repositories.songs().watchAll(bandId));
    const std::vector<Song> trashed = co_await firstValue(repositories.songs().watchDeleted(bandId));
    const std::vector<Note> notes = co_await firstValue(repositories.notes().watchAll(bandId));
    songs.hasNotes = !notes.empty();
    QSet<QString> withNotes;
    for (const Note &note : notes)
        withNotes.insert(note.songId());
    const std::vector<Song> &live = songs.live;
    // Trashed songs are checked too because a setlist may still name one; without their ids, a
    // setlist of samples would look like the user's own once a sample was trashed.
    for (const std::vector<Song> *list : {&live, &trashed}) {
        for (const Song &song : *list) {
            if (isUntouchedSample(song, shipped, withNotes))
                songs.sampleIds.insert(song.id());
        }
    }
    co_return songs;
}

// What the merge offer reads of a local band, each list once.
struct LocalBandContent {
    SampleSongs songs;
    std::vector<Setlist> setlists;
};

Task<LocalBandContent> readLocalBandContent(QString bandId, Repositories &repositories, ShippedSamples shipped)
{
    LocalBandContent content;
    content.songs = co_await readSampleSongs(bandId, repositories, std::move(shipped));
    content.setlists = co_await firstValue(repositories.setlists().watchAll(bandId));
    co_return content;
}

bool isPristine(const LocalBandContent &content)
{
    const QSet<QString> &samples = content.songs.sampleIds;
    // all_of holds for an empty list, so a band with no songs, setlists or notes is pristine. A
    // single note is enough to end that.
    return !content.songs.hasNotes
           && std::all_of(content.songs.live.begin(), content.songs.live.end(), [&](const Song &song) { return samples.contains(song.id()); })
           && std::all_of(content.setlists.begin(), content.setlists.end(),
                          [&](const Setlist &setlist) { return setlistIsSampleOnly(setlist, samples); });
}

} // namespace

QString LocalBandMergeOffer::itemSummary() const
{
    QStringList parts;
    if (songCount > 0)
        parts << (songCount == 1 ? QStringLiteral("1 song") : QStringLiteral("%1 songs").arg(songCount));
    if (setlistCount > 0)
        parts << (setlistCount == 1 ? QStringLiteral("1 setlist") : QStringLiteral("%1 setlists").arg(setlistCount));
    // In an offer from resolveOffer the band wasn't pristine, so with both counts at zero, notes
    // are what is left to name.
    return parts.isEmpty() ? QStringLiteral("practice notes") : parts.join(QStringLiteral(" and "));
}

QString duplicateKey(const QString &title, const QString &artist)
{
    // The null character keeps the parts apart: without it "ab" by "c" and "a" by "bc" would share
    // a key.
    return title.trimmed().toLower() + QChar(0) + artist.trimmed().toLower();
}

Task<QSet<QString>> sampleSongIdsIn(QString bandId, Repositories &repositories, const ShippedSamples &samples)
{
    const SampleSongs songs = co_await readSampleSongs(std::move(bandId), repositories, samples);
    co_return songs.sampleIds;
}

bool setlistIsSampleOnly(const Setlist &setlist, const QSet<QString> &sampleSongIds)
{
    const std::vector<SetlistEntry> &entries = setlist.entries();
    // The emptiness test matters because all_of would accept a setlist without entries; such a
    // setlist, like one with a break, counts as the user's own.
    return !entries.empty() && std::all_of(entries.begin(), entries.end(), [&](const SetlistEntry &entry) {
        return !entry.isBreak() && sampleSongIds.contains(entry.songId());
    });
}

Task<bool> bandIsPristine(QString bandId, Repositories &repositories, const ShippedSamples &samples)
{
    const LocalBandContent content = co_await readLocalBandContent(std::move(bandId), repositories, samples);
    co_return isPristine(content);
}

Task<std::vector<Band>> writableCloudBands(std::vector<Band> bands, Repositories &repositories, QString uid)
{
    const QStringList unsynced = parseUnsyncedBandIds(co_await repositories.settings().get(QStringLiteral("unsyncedBandIds")));
    std::vector<Band> writable;
    for (const Band &band : bands) {
        if (!isServerBacked(band) || band.deleted() || unsynced.contains(band.id()))
            continue;
        const std::vector<Membership> memberships = co_await firstValue(repositories.memberships().watchAll(band.id()));
        // Stricter than canEditBandContent: a user without an own row is refused even if all rows
        // are leaders', and so is a contributor.
        const Membership *own = ownMembership(memberships, uid);
        if (own != nullptr && own->role() == MembershipRole::Leader)
            writable.push_back(band);
    }
    co_return writable;
}

namespace {

// A band passed by value rather than as an optional: GCC 12 destroys an optional coroutine
// parameter twice.
Task<std::optional<LocalBandMergeOffer>> resolveOffer(Repositories &repositories, bool bandGiven, Band givenBand, QString uid,
                                                      ShippedSamples shipped)
{
    const std::optional<Band> band = bandGiven ? std::optional(givenBand) : std::nullopt;
    const std::vector<Band> bands = co_await firstValue(repositories.bands().watchAll());
    // Without a server-backed band there is nowhere to merge, so this returns before settings and
    // memberships are read.
    if (std::none_of(bands.begin(), bands.end(), [](const Band &b) { return isServerBacked(b); }))
        co_return std::nullopt;
    std::vector<Band> targets = co_await writableCloudBands(bands, repositories, uid);
    if (targets.empty())
        co_return std::nullopt;

    // The candidate's content as its pristine check read it.
    std::optional<Band> candidate;
    LocalBandContent content;
    if (!band) {
        // The first band with this code that isn't pristine wins, and the break leaves content
        // holding that band's lists for the counts below.
        for (const Band &local : bands) {
            if (local.bandCode() != kLocalBandCode)
                continue;
            content = co_await readLocalBandContent(local.id(), repositories, shipped);
            if (!isPristine(content)) {
                candidate = local;
                break;
            }
        }
    } else {
        // The caller's copy may be out of date, so the band must still be in the list just read;
        // its band code isn't checked on this path.
        const bool listed = std::any_of(bands.begin(), bands.end(), [&](const Band &b) { return b.id() == band->id(); });
        if (isServerBacked(*band) || !listed)
            co_return std::nullopt;
        content = co_await readLocalBandContent(band->id(), repositories, shipped);
        if (!isPristine(content))
            candidate = band;
    }
    if (!candidate)
        co_return std::nullopt;

    QSet<QString> keys;
    qint64 songCount = 0;
    const QSet<QString> &sampleIds = content.songs.sampleIds;
    // Two local songs with equal title and artist count twice in songCount but share one key.
    for (const Song &song : content.songs.live) {
        if (sampleIds.contains(song.id()))
            continue;
        ++songCount;
        keys.insert(duplicateKey(song.title(), song.artist()));
    }
    const qint64 setlistCount = std::count_if(content.setlists.begin(), content.setlists.end(),
                                              [&](const Setlist &setlist) { return !setlistIsSampleOnly(setlist, sampleIds); });

    QHash<QString, qint64> duplicates;
    // Counts the target's songs, not the local ones: if a target holds two copies of one local
    // song, its number is 2. A target with no match still gets an entry of 0.
    for (const Band &target : targets) {
        const std::vector<SongSummary> summaries = co_await firstValue(repositories.songs().watchAllSummaries(target.id()));
        duplicates.insert(target.id(), std::count_if(summaries.begin(), summaries.end(), [&](const SongSummary &song) {
                              return keys.contains(duplicateKey(song.title(), song.artist()));
                          }));
    }
    co_return LocalBandMergeOffer{*candidate, songCount, setlistCount, std::move(targets), std::move(duplicates)};
}

} // namespace

Task<std::optional<LocalBandMergeOffer>> resolveLocalBandMergeOffer(Repositories &repositories, std::optional<Band> band,
                                                                    QString uid, const ShippedSamples &samples)
{
    // Not a coroutine itself: it unpacks the optional first, then hands resolveOffer its own
    // copies. The empty band goes along only when none was given, and resolveOffer then ignores
    // it.
    const bool given = band.has_value();
    Band chosen = given ? *band : Band(Band::Fields{});
    return resolveOffer(repositories, given, std::move(chosen), std::move(uid), samples);
}

Task<bool> mergePromptAnswered(QString bandId, Repositories &repositories, QString uid)
{
    const QStringList answered = co_await readSettingsStringSet(repositories.settings(), kMergeAnsweredKey);
    co_return answered.contains(mergeAnswerOf(bandId, uid));
}

Task<> markMergePromptAnswered(QString bandId, Repositories &repositories, QString uid)
{
    // mergePromptAnswered looks for the same entry under the same key, so changing how either is
    // formed would leave earlier answers unfound.
    co_await addToSettingsStringSet(repositories.settings(), kMergeAnsweredKey, mergeAnswerOf(bandId, uid));
}
