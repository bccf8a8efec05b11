/*
 * Saves the chart that lost a sync conflict, or was replaced by an edit, as a separate song. Each
 * request first checks in the local memberships whether this account may create songs, then goes
 * through keepConflictedCopy, which skips versions not worth keeping and copies already held.
 * Failures while checking or copying are logged there and not passed on, so a failed copy does not
 * fail the caller's sync. The discarded local chart and the replaced remote chart take separate
 * paths, since only the local one must have been written by this user.
 */
#include "sync/song_conflict_copies.h"

#include "band_rules/edit_rights.h"
#include "common/errors.h"
#include "common/log.h"
#include "common/text.h"
#include "data/repository/first_value.h"
#include "data/repository/local_identity.h"
#include "data/repository/membership_repository.h"
#include "data/repository/song_repository.h"
#include "records/sync_field_maps.h"

#include <algorithm>

namespace {

const QString kConflictedCopySuffix = QStringLiteral("(conflicted copy)");
const QString kChartFieldName = QStringLiteral("chordproBody");

// Makes the copy of one version of a song; `kept` says in the log line which chart stayed.
Task<> keepConflictedCopy(SongRepository &songs, QString bandId, QString songId, Json versionFields, QString updatedBy, QString kept)
{
    try {
        const Song version = songFromFields(songId, bandId, versionFields);
        // A deleted song or a blank chart holds nothing to preserve, so no copy is made.
        if (version.deleted() || version.chordproBody().trimmed().isEmpty())
            co_return;
        const QString title = conflictedCopyTitle(version.title());
        // The comparison below needs the title in its normalized single-line form, while the new
        // song and the log line get the unnormalized one.
        const QString storedTitle = normalizeSingleLineText(title);
        const std::vector<Song> live = co_await firstValue(songs.watchAll(bandId));
        // Makes a repeated conflict harmless: the same version met again finds a live song with
        // the same title and chart and adds no second copy. A copy whose title or chart was edited
        // since no longer counts as held.
        const bool alreadyHeld = std::any_of(live.begin(), live.end(), [&](const Song &song) {
            return song.title() == storedTitle && song.chordproBody() == version.chordproBody();
        });
        if (alreadyHeld)
            co_return;
        NewSong copy{
            .bandId = bandId,
            .updatedBy = updatedBy,
            .details = version.details(),
            .durationSeconds = version.durationSeconds(),
            .autoscrollSeconds = version.autoscrollSeconds(),
        };
        // The details come from the version itself, so its title must be replaced after they are
        // copied in.
        copy.details.title = title;
        co_await songs.create(std::move(copy));
        logDebug(QStringLiteral("Sync conflict on song %1: %2 as \"%3\"").arg(songId, kept, title));
    } catch (...) {
        logDebug(QStringLiteral("Conflict copy failed for song %1: %2").arg(songId, describeException(std::current_exception())));
    }
}

// A missing or non-string author reads as an empty text, which differs from any real author.
QString versionAuthor(const Json &fields)
{
    const auto it = fields.find("updatedBy");
    return it != fields.end() && it->is_string() ? fromStdString(it->get<std::string>()) : QString();
}

// Whether the band's server accepts this account's song writes, as the local memberships say;
// a failed read counts as yes.
Task<bool> mayCreateSongs(MembershipRepository &membershipRepository, const LocalIdentity &identity, QString bandId, QString songId)
{
    // Read before the first wait: the identity may change while the memberships are read.
    const std::optional<QString> uid = identity.uid();
    const bool isGuest = identity.isAnonymous();
    try {
        const std::vector<Membership> memberships = co_await firstValue(membershipRepository.watchAll(bandId));
        if (songWritesRejected(memberships, uid, isGuest)) {
            logDebug(QStringLiteral("Conflict copy skipped for song %1: this account cannot create songs in %2").arg(songId, bandId));
            co_return false;
        }
    } catch (...) {
        logDebug(QStringLiteral("Conflict-copy role check failed (%1): %2").arg(bandId, describeException(std::current_exception())));
    }
    co_return true;
}

Task<> preserveConflict(SongRepository &songs, MembershipRepository &memberships, const LocalIdentity &identity, QString bandId,
                        SyncConflict conflict)
{
    // Conflicts in other fields make no copy; this test comes first so that they cost no read of
    // the memberships.
    if (!conflict.lost.contains(kChartFieldName) && !conflict.replaced.contains(kChartFieldName))
        co_return;
    const bool mayCreate = co_await mayCreateSongs(memberships, identity, bandId, conflict.rowId);
    if (!mayCreate)
        co_return;
    const QString updatedBy = currentUpdatedBy(identity);
    // Called even when the chart is only in replaced, since preserveSongConflict itself returns
    // unless the chart is in lost. The local version is copied in the one case, the remote version
    // in the other.
    co_await preserveSongConflict(updatedBy, bandId, conflict.local, conflict.lost, conflict.rowId, songs);
    if (conflict.replaced.contains(kChartFieldName))
        co_await keepConflictedCopy(songs, bandId, conflict.rowId, conflict.remote, updatedBy,
                                    QStringLiteral("kept this device's newer chart, preserved the replaced chart"));
}

Task<> preserveReplacedChart(SongRepository &songs, MembershipRepository &memberships, const LocalIdentity &identity, QString bandId,
                             QString songId, Json replacedFields)
{
    const bool mayCreate = co_await mayCreateSongs(memberships, identity, bandId, songId);
    if (!mayCreate)
        co_return;
    co_await keepConflictedCopy(songs, bandId, songId, std::move(replacedFields), currentUpdatedBy(identity),
                                QStringLiteral("saved the edited chart, preserved the chart it replaced"));
}

} // namespace

// "Hymn" becomes "Hymn (conflicted copy)", and a title that already ends in the suffix stays as it
// is, so copies of copies do not pile it up. The trim drops the leading space an empty title would
// leave.
QString conflictedCopyTitle(const QString &title)
{
    if (title.endsWith(kConflictedCopySuffix))
        return title;
    return (title + QLatin1Char(' ') + kConflictedCopySuffix).trimmed();
}

Task<> preserveSongConflict(QString updatedBy, QString bandId, Json localFields, QStringList lost, QString songId,
                            SongRepository &songs)
{
    // Keeps the local chart only if the row names this user as its author. A row last written by
    // someone else is not this device's own edit, so losing it here calls for no copy.
    if (!lost.contains(kChartFieldName) || versionAuthor(localFields) != updatedBy)
        co_return;
    co_await keepConflictedCopy(songs, bandId, songId, localFields, updatedBy,
                                QStringLiteral("kept the remote chart, preserved this device's discarded edit"));
}

SongConflictCopies::SongConflictCopies(SongRepository &songs, MembershipRepository &memberships, const LocalIdentity &identity)
    : m_songs(songs), m_memberships(memberships), m_identity(identity)
{
}

// The copies outlive their caller's wait (an engine may be disposed meanwhile), so the work runs
// over the long-lived repositories and identity alone.
Task<> SongConflictCopies::preserve(QString bandId, SyncConflict conflict)
{
    // The lambda takes references to the repositories and identity instead of capturing this, so
    // these must outlive a copy under way. The band id and conflict are held by value, because the
    // caller's own may be gone before the work ends.
    return m_copies.run([&songs = m_songs, &memberships = m_memberships, &identity = m_identity, bandId, conflict] {
        return preserveConflict(songs, memberships, identity, bandId, conflict);
    });
}

Task<> SongConflictCopies::preserveReplaced(QString bandId, QString songId, Json replacedFields)
{
    return m_copies.run([&songs = m_songs, &memberships = m_memberships, &identity = m_identity, bandId, songId, replacedFields] {
        return preserveReplacedChart(songs, memberships, identity, bandId, songId, replacedFields);
    });
}
