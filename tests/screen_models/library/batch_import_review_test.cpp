/*
 * Checks the review step of a batch import, where scanned rows are tagged, counted, searched and
 * ticked before the import starts. Ticks are kept as row indexes into the scanned list, not into
 * the search result, so they survive a change of search. Starting the import hands out the ticked
 * set and freezes it, and from then on the button text reports progress against that set's size.
 */
#include "screen_models/library/batch_import_review.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// A scanned row's file, as the review reads it: only its name.
class NamedEntry final : public ImportFolderEntry {
public:
    explicit NamedEntry(QString name) : m_name(std::move(name)) {}
    QString name() const override { return m_name; }
    Task<QByteArray> readBytes(qint64) const override { co_return QByteArray(); }

private:
    QString m_name;
};

// Builds a row with a file named after its title, so "Fire" gets "fire.cho" and can be found by
// file name. Only an unreadable row receives a skip reason.
BatchImportRow reviewRow(const char *title, BatchImportRowKind kind, std::optional<QString> libraryArtist = std::nullopt,
                         const char *artist = "")
{
    BatchImportRow::Fields fields;
    fields.details.title = QString::fromUtf8(title);
    fields.details.artist = QString::fromUtf8(artist);
    fields.entry = std::make_shared<NamedEntry>(fields.details.title.toLower() + QStringLiteral(".cho"));
    fields.kind = kind;
    fields.libraryArtist = std::move(libraryArtist);
    if (kind == BatchImportRowKind::unreadable)
        fields.skipReason = QStringLiteral("Not a text file");
    return BatchImportRow(std::move(fields));
}

// The tests refer to these rows by index. The library artist tells the duplicates apart: absent
// means a duplicate within the folder (row 4), present means already in the library (row 1), even
// when the artist is empty (row 5).
std::vector<BatchImportRow> scannedRows()
{
    using K = BatchImportRowKind;
    return {reviewRow("Wagon Wheel", K::newSong, std::nullopt, "Old Crow"),
            reviewRow("Jolene", K::duplicate, QStringLiteral("Dolly")),
            reviewRow("Fire", K::unreadable),
            reviewRow("Wagon Road", K::newSong),
            reviewRow("Jolene", K::duplicate),
            reviewRow("Hallelujah", K::duplicate, QString())};
}

TEST(BatchImportReview, TagsCountsAndTitleLines)
{
    const std::vector<BatchImportRow> rows = scannedRows();
    const std::optional<QString> tags[] = {std::nullopt, QStringLiteral("Already in library · Dolly"), QStringLiteral("Not a text file"),
                                           std::nullopt, QStringLiteral("Duplicate in folder"), QStringLiteral("Already in library")};
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(batchImportRowTag(rows[i]), tags[i]) << i;
    // Rows 0 and 3 are new, 1 and 5 are in the library, 4 repeats within the folder and 2 is
    // unreadable.
    EXPECT_EQ(batchImportCountsLine(rows), QStringLiteral("2 new · 2 already in library · 1 duplicate in folder · 1 unreadable"));
    // Parts that count zero are left out, except the number of new songs.
    EXPECT_EQ(batchImportCountsLine({reviewRow("A", BatchImportRowKind::unreadable)}), QStringLiteral("0 new · 1 unreadable"));
    EXPECT_EQ(batchImportTitleLine(rows[0]), QStringLiteral("Wagon Wheel · Old Crow"));
    EXPECT_EQ(batchImportTitleLine(rows[3]), QStringLiteral("Wagon Road"));
    EXPECT_EQ(batchImportFailuresTitle(4, 1), QStringLiteral("Imported 4 songs · 1 failed"));
    EXPECT_EQ(batchImportFailuresTitle(1, 2), QStringLiteral("Imported 1 song · 2 failed"));
}

TEST(BatchImportReview, NewRowsStartTickedAndUnreadableRowsNeverAre)
{
    BatchImportReview review(scannedRows());
    EXPECT_EQ(review.ticked(), (QSet<int>{0, 3}));
    EXPECT_EQ(review.importButtonText(), QStringLiteral("Import 2 songs"));
    // Row 2 is unreadable, so neither a toggle nor selecting everything may tick it. An empty
    // search matches all rows, which makes the duplicates ticked as well.
    review.toggle(2);
    review.selectAllVisible(QString());
    EXPECT_FALSE(review.isTicked(2));
    EXPECT_EQ(review.ticked(), (QSet<int>{0, 1, 3, 4, 5}));

    review.toggle(0);
    review.toggle(1);
    review.toggle(4);
    review.toggle(5);
    EXPECT_EQ(review.importButtonText(), QStringLiteral("Import 1 song"));
    review.toggle(3);
    EXPECT_EQ(review.importButtonText(), QStringLiteral("Import 0 songs"));
    EXPECT_FALSE(review.canImport());
    // With nothing ticked no import starts, even if the caller skips canImport.
    EXPECT_FALSE(review.beginImport());
}

TEST(BatchImportReview, SelectAllUnderASearchTicksOnlyTheMatchingRows)
{
    BatchImportReview review(scannedRows());
    review.toggle(0);
    review.toggle(3);
    // The search ignores case and looks at title, artist and file name; the three searches here
    // each match through a different one.
    EXPECT_EQ(review.visible(QStringLiteral("wagon")), (std::vector<int>{0, 3}));
    EXPECT_EQ(review.visible(QStringLiteral("old crow")), (std::vector<int>{0}));
    EXPECT_EQ(review.visible(QStringLiteral("fire.cho")), (std::vector<int>{2}));
    // Rows 0 and 3 were unticked by hand and do not match, so they stay unticked.
    review.selectAllVisible(QStringLiteral("jolene"));
    EXPECT_EQ(review.ticked(), (QSet<int>{1, 4}));
    // The counts describe the whole scan and do not follow ticks or search.
    EXPECT_EQ(review.countsLine(), QStringLiteral("2 new · 2 already in library · 1 duplicate in folder · 1 unreadable"));
}

TEST(BatchImportReview, NothingChangesWhileImporting)
{
    BatchImportReview review(scannedRows());
    const std::optional<QSet<int>> chosen = review.beginImport();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (QSet<int>{0, 3}));
    EXPECT_EQ(review.importButtonText(), QStringLiteral("Importing 0 of 2..."));
    review.setProgress(1);
    EXPECT_EQ(review.importButtonText(), QStringLiteral("Importing 1 of 2..."));
    // Toggles and selections are ignored now, so the ticks still equal the set already handed out.
    // A second start gives nothing.
    review.toggle(0);
    review.selectAllVisible(QString());
    EXPECT_EQ(review.ticked(), (QSet<int>{0, 3}));
    EXPECT_FALSE(review.beginImport());
}

} // namespace
