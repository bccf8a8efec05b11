/*
 * Turns loaded backup data into the dialog's English sentences, without reading a clock or keeping
 * state. The caller passes now, so lines built with the same value agree on their relative times.
 * The counted phrases go through one plural helper, and excludedKind makes the choice that
 * excludedLine puts into words. The confirmations return title, lines and button label together,
 * while the two progress lines are what the dialog model shows during a restore or a removal.
 */
#include "screen_models/backup/cloud_backup_texts.h"

#include "backup/relative_time.h"
#include "common/text.h"

namespace cloudBackupTexts {

namespace {

// Appends an "s" to the end of the word for every count but 1, so 0 gives "0 songs". A phrase
// works when its last word takes the "s": 2 and "synced band" give "2 synced bands". Words with an
// irregular plural do not fit.
QString plural(qsizetype count, const QString &word)
{
    return QString::number(count) + QLatin1Char(' ') + word + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

QString songCountText(int songs)
{
    return plural(songs, QStringLiteral("song"));
}

std::optional<QString> protectionLine(const CloudBackupStatus &status, const QDateTime &now)
{
    // Tested before the device's own snapshot, so the "never been backed up" line cannot appear
    // next to the panel about the other device.
    if (status.replacedOnBackup())
        return std::nullopt;
    const std::optional<DeviceSnapshotSummary> mine = status.thisDeviceSnapshot();
    if (!mine)
        return QStringLiteral("This device has never been backed up.");
    return QStringLiteral("Last backup from this device: ") + formatRelativeTime(mine->backedUpAt, now) + QLatin1Char('.');
}

// Ends with its own full stop, so replaceConfirmation, which adds the backup's age to the same
// sentence, builds its line separately. A change of wording has to be made in both places.
QString replacedPanelLine(const DeviceSnapshotSummary &replaced)
{
    return QStringLiteral("Your backup currently protects ") + quotedText(replaced.deviceName) + QStringLiteral(" - ") +
           songCountText(replaced.library.songCount) + QLatin1Char('.');
}

// Shared by the panel and the replace confirmation, so both explain the rule in the same words.
QString replacesOnlyOneLine()
{
    return QStringLiteral("Backing up this device replaces that snapshot - only one device is protected at a time.");
}

QStringList coverageLines(const LibraryBackupSummary &summary)
{
    // With no synced band everything is counted in one sentence, for example "Includes 12 songs, 2
    // setlists, and 1 note across 3 bands on this device."
    if (summary.syncedBandCount == 0)
        return {QStringLiteral("Includes ") + plural(summary.songCount, QStringLiteral("song")) + QStringLiteral(", ") +
                plural(summary.setlistCount, QStringLiteral("setlist")) + QStringLiteral(", and ") +
                plural(summary.noteCount, QStringLiteral("note")) + QStringLiteral(" across ") +
                plural(summary.bandNames.size(), QStringLiteral("band")) + QStringLiteral(" on this device.")};
    const int synced = summary.syncedBandCount;
    // bandNames has to hold the synced bands as well for this difference to be the local-only
    // count: 3 names with 1 synced leave 2, giving "local-only bands". The number itself is not
    // shown; it only picks singular or plural, and 0 reads as plural.
    const qsizetype localBands = summary.bandNames.size() - synced;
    // The verb follows the count too: "Your 1 synced band is" but "Your 2 synced bands are".
    return {QStringLiteral("Your ") + plural(synced, QStringLiteral("synced band")) + (synced == 1 ? QStringLiteral(" is") : QStringLiteral(" are")) +
                QStringLiteral(" already protected by sync."),
            QStringLiteral("This snapshot covers your local-only band") + (localBands == 1 ? QString() : QStringLiteral("s")) +
                QStringLiteral(" (") + songCountText(summary.localOnlySongCount) + QStringLiteral(").")};
}

ExcludedKind excludedKind(const LibraryBackupSummary &summary)
{
    // The combined case must come first, because a library with both kinds would also pass the PDF
    // test below and its artwork would go unmentioned.
    if (summary.pdfChartCount > 0 && summary.songArtCount > 0)
        return ExcludedKind::pdfAndArt;
    if (summary.pdfChartCount > 0)
        return ExcludedKind::pdfOnly;
    if (summary.songArtCount > 0)
        return ExcludedKind::artOnly;
    return ExcludedKind::none;
}

QString excludedLine(const LibraryBackupSummary &summary)
{
    // Both phrases are built before the switch because the combined case needs the two of them.
    // The second counts songs that have artwork, not images, hence the wording "Artwork on 3
    // songs".
    const QString pdfCharts = plural(summary.pdfChartCount, QStringLiteral("PDF chart"));
    const QString artSongs = plural(summary.songArtCount, QStringLiteral("song"));
    switch (excludedKind(summary)) {
    case ExcludedKind::none:
        return QStringLiteral("No PDF charts or attached artwork to exclude - everything here is text and fully backed up.");
    case ExcludedKind::pdfAndArt:
        return pdfCharts + QStringLiteral(" and artwork on ") + artSongs +
               QStringLiteral(" will NOT be included. Convert the PDF charts to ChordPro to include them; attached artwork stays on "
                              "this device only.");
    case ExcludedKind::pdfOnly:
        return pdfCharts + QStringLiteral(" will NOT be included. Convert them to ChordPro to include them in the backup.");
    case ExcludedKind::artOnly:
        return QStringLiteral("Artwork on ") + artSongs +
               QStringLiteral(" will NOT be included - attached artwork stays on this device only. Keep your original image files.");
    }
    // Reached only by a value outside the four enumerators. The switch has no default, so
    // compilers that check enum switches can report a newly added kind.
    return QString();
}

// The account slot holds the current backup and is marked as such; rows from other slots show the
// device name alone.
QString rowTitle(const DeviceSnapshotSummary &snapshot)
{
    return snapshot.slotId == kAccountSlot ? snapshot.deviceName + QStringLiteral(" - current backup") : snapshot.deviceName;
}

QString rowDetail(const DeviceSnapshotSummary &snapshot, const QDateTime &now)
{
    return formatRelativeTime(snapshot.backedUpAt, now) + QStringLiteral(" - ") +
           plural(snapshot.library.bandNames.size(), QStringLiteral("band")) + QStringLiteral(", ") +
           songCountText(snapshot.library.songCount);
}

// The values follow the field order of Confirmation: title, lines, confirm label, second step.
// Both QString fields at the end have the same type, so a swap would compile unnoticed.
Confirmation replaceConfirmation(const DeviceSnapshotSummary &replaced, const QDateTime &now)
{
    return {QStringLiteral("Replace the backup for ") + quotedText(replaced.deviceName) + QLatin1Char('?'),
            {QStringLiteral("Your backup currently protects ") + quotedText(replaced.deviceName) + QStringLiteral(" - ") +
                 songCountText(replaced.library.songCount) + QStringLiteral(", backed up ") +
                 formatRelativeTime(replaced.backedUpAt, now) + QLatin1Char('.'),
             replacesOnlyOneLine()},
            QStringLiteral("Replace"),
            QString()};
}

// The only one of the three with its own second-step text, since a restore can be reversed through
// the safety copy. These sentences promise what the restore does, so they have to change along
// with it.
Confirmation restoreConfirmation(const DeviceSnapshotSummary &snapshot, const QDateTime &now)
{
    return {QStringLiteral("Restore from ") + quotedText(snapshot.deviceName) + QLatin1Char('?'),
            {QStringLiteral("Every band on this device is replaced by the contents of the backup from ") + quotedText(snapshot.deviceName) +
                 QStringLiteral(" (") + formatRelativeTime(snapshot.backedUpAt, now) + QStringLiteral(")."),
             QStringLiteral("A safety copy of your current local library is saved first."),
             QStringLiteral("Bands you sync with a band code re-download automatically afterwards.")},
            QStringLiteral("Restore"),
            QStringLiteral("A safety copy of your current local library is saved first, so this can be reversed.")};
}

// The wording fits only older per-device snapshots, matching the model's remove, which calls
// removeLegacySnapshot. It would be untrue for the account slot's current backup.
Confirmation removeConfirmation(const DeviceSnapshotSummary &snapshot, const QDateTime &now)
{
    return {QStringLiteral("Remove the old backup from ") + quotedText(snapshot.deviceName) + QLatin1Char('?'),
            {QStringLiteral("This backup (") + formatRelativeTime(snapshot.backedUpAt, now) + QStringLiteral(", ") +
                 songCountText(snapshot.library.songCount) + QStringLiteral(") is permanently deleted."),
             QStringLiteral("It is an older per-device backup - removing it does not affect your current backup.")},
            QStringLiteral("Remove"),
            QString()};
}

QString restoringProgress(const DeviceSnapshotSummary &snapshot)
{
    return QStringLiteral("Restoring from ") + quotedText(snapshot.deviceName) + QStringLiteral("...");
}

QString removingProgress(const DeviceSnapshotSummary &snapshot)
{
    return QStringLiteral("Removing the backup from ") + quotedText(snapshot.deviceName) + QStringLiteral("...");
}

} // namespace cloudBackupTexts
