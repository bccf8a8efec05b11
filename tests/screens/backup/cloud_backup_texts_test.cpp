/*
 * Checks the wording of the cloud backup screens without any widget, by passing hand-made
 * summaries to the text functions and comparing the lines that come back. The cases cover plurals,
 * the split between synced and local-only bands, the files a backup leaves out, and how the owner
 * and the slot of a snapshot change its text. Ages are measured against a fixed time, so the
 * results do not depend on the day of the run.
 */
#include "screen_models/backup/cloud_backup_texts.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace cloudBackupTexts;

namespace {

// Names the bands "Band 0" upwards, as the number of bands is the length of the name list. Counts
// not given here keep their defaults.
LibraryBackupSummary libraryOf(int bands, int synced, int songs, int localSongs)
{
    LibraryBackupSummary library;
    for (int i = 0; i < bands; ++i)
        library.bandNames << QStringLiteral("Band %1").arg(i);
    library.syncedBandCount = synced;
    library.songCount = songs;
    library.localOnlySongCount = localSongs;
    return library;
}

} // namespace

TEST(CloudBackupTexts, CoverageSaysWhatSyncAlreadyProtectsWithTheirPlurals)
{
    struct Case {
        LibraryBackupSummary library;
        QStringList lines;
    };
    LibraryBackupSummary oneOfEach = libraryOf(1, 0, 1, 1);
    oneOfEach.setlistCount = 1;
    oneOfEach.noteCount = 1;
    // Local-only bands are all bands less the synced ones: 2 - 1 leaves one, so "band", and 5 - 2
    // leaves three, so "bands". Once a band is synced the line gives the local-only songs, 5 or 1,
    // and not the total of 12.
    const std::vector<Case> cases = {
        {libraryOf(1, 0, 5, 5), {QStringLiteral("Includes 5 songs, 0 setlists, and 0 notes across 1 band on this device.")}},
        {oneOfEach, {QStringLiteral("Includes 1 song, 1 setlist, and 1 note across 1 band on this device.")}},
        {libraryOf(2, 1, 12, 5),
         {QStringLiteral("Your 1 synced band is already protected by sync."),
          QStringLiteral("This snapshot covers your local-only band (5 songs).")}},
        {libraryOf(5, 2, 12, 1),
         {QStringLiteral("Your 2 synced bands are already protected by sync."),
          QStringLiteral("This snapshot covers your local-only bands (1 song).")}},
    };
    for (const Case &coverage : cases)
        EXPECT_EQ(coverageLines(coverage.library), coverage.lines);
}

TEST(CloudBackupTexts, TheExcludedFilesAreNamedByWhatThereIs)
{
    struct Case {
        int pdfCharts;
        int artSongs;
        ExcludedKind kind;
        QString begins;
    };
    // The four cases are the combinations of having charts or not and artwork or not. Only the
    // beginning of each line is compared, so the mixed and chart cases leave the advice that
    // follows open.
    const std::vector<Case> cases = {
        {0, 0, ExcludedKind::none, QStringLiteral("No PDF charts or attached artwork to exclude - everything here is text and fully backed up.")},
        {2, 1, ExcludedKind::pdfAndArt, QStringLiteral("2 PDF charts and artwork on 1 song will NOT be included")},
        {1, 0, ExcludedKind::pdfOnly, QStringLiteral("1 PDF chart will NOT be included")},
        {0, 3, ExcludedKind::artOnly,
         QStringLiteral("Artwork on 3 songs will NOT be included - attached artwork stays on this device only. Keep your original image files.")},
    };
    for (const Case &files : cases) {
        LibraryBackupSummary library;
        library.pdfChartCount = files.pdfCharts;
        library.songArtCount = files.artSongs;
        EXPECT_EQ(excludedKind(library), files.kind);
        EXPECT_TRUE(excludedLine(library).startsWith(files.begins)) << excludedLine(library).toStdString();
    }
}

TEST(CloudBackupTexts, TheProtectionLineAndTheRowsNameTheDevicesAndTimes)
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC);
    // 3 * 3600 seconds before the fixed time, which the texts below give as "3h ago".
    const DeviceSnapshotSummary mine{kAccountSlot, QStringLiteral("me"), QStringLiteral("Gig laptop"), now.addSecs(-3 * 3600),
                                     libraryOf(2, 0, 1, 0)};
    // Same slot, time and counts as the first snapshot; the device id alone makes it another
    // device's.
    DeviceSnapshotSummary theirs = mine;
    theirs.deviceId = QStringLiteral("them");
    // The markup must come through as plain characters, neither stripped nor escaped, in the panel
    // line and in the confirmation.
    theirs.deviceName = QStringLiteral("Studio <b>Mac</b>");

    EXPECT_EQ(protectionLine(CloudBackupStatus{QStringLiteral("me"), std::nullopt, {}}, now),
              QStringLiteral("This device has never been backed up."));
    EXPECT_EQ(protectionLine(CloudBackupStatus{QStringLiteral("me"), mine, {}}, now), QStringLiteral("Last backup from this device: 3h ago."));
    // Another device's backup gives no protection line at all; the replaced panel's line speaks
    // for it instead.
    EXPECT_EQ(protectionLine(CloudBackupStatus{QStringLiteral("me"), theirs, {}}, now), std::nullopt);
    EXPECT_EQ(replacedPanelLine(theirs), QStringLiteral("Your backup currently protects \"Studio <b>Mac</b>\" - 1 song."));
    EXPECT_EQ(rowTitle(mine), QStringLiteral("Gig laptop - current backup"));
    DeviceSnapshotSummary legacy = mine;
    // Only the slot differs, and that is enough to lose the "current backup" suffix.
    legacy.slotId = QStringLiteral("old");
    EXPECT_EQ(rowTitle(legacy), QStringLiteral("Gig laptop"));
    EXPECT_EQ(rowDetail(mine, now), QStringLiteral("3h ago - 2 bands, 1 song"));
    EXPECT_EQ(replaceConfirmation(theirs, now).lines.front(),
              QStringLiteral("Your backup currently protects \"Studio <b>Mac</b>\" - 1 song, backed up 3h ago."));
    EXPECT_EQ(restoreConfirmation(mine, now).title, QStringLiteral("Restore from \"Gig laptop\"?"));
    EXPECT_EQ(removeConfirmation(legacy, now).lines.front(), QStringLiteral("This backup (3h ago, 1 song) is permanently deleted."));
}
