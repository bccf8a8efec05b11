/*
 * Prints setlists to PDF, reads them back and checks texts, totals, page breaks and positions. As
 * with chart sheets, a few coordinates are worked out by hand, while expectPagesAsLaidOut repeats
 * the content, pagination, sizing and drawing steps and compares page by page. Songs are looked up
 * by id in a map, and the entries give their order and may override a key.
 */
#include "print/setlist_stage_sheet.h"

#include "print/pdf_document_writer.h"
#include "print/stage_sheet_page.h"

#include "pdf_reading.h"
#include "stage_sheet_fixture.h"

#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

const QStringList kStageSheetFonts = {"Helvetica", "Helvetica-Bold"};

// Each page read back shows what the layout placed on it, at the page's own size.
void expectPagesAsLaidOut(const ReadPdf &pdf, const std::vector<SetlistEntry> &entries, const QString &name,
                          const std::map<QString, SongSummary> &songs)
{
    const PrintPageFormat format = printPageFormat();
    const StageSheetContent content = buildStageSheetContent(entries, name, songs);
    // The same flag must go to pagination and to the title size, because both have to leave room
    // for the footnote; a mismatch would shift the expected positions.
    const bool footnote = content.unknownCount > 0;
    const std::vector<StageSheetPageItems> pages = paginateStageSheet(content.items, format, footnote);
    ASSERT_EQ(pdf.pages.size(), pages.size());
    PdfDocumentWriter metrics(QStringLiteral("metrics"));
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        // The size is fitted to one page's items, so it has to be worked out inside the loop.
        const double size = fitStageSheetTitleSize(pages[i], format, footnote);
        expectPageShows(pdf.pages[i], drawStageSheetPage(metrics, content, pages[i], size, format), metrics);
    }
}

} // namespace

TEST(SetlistStageSheet, ShortSetlistPrintsOnOnePageAtThirtyPoints)
{
    // Known durations add up to 200 + 245 = 445 seconds, or 7 full minutes. Charlie has none,
    // which is what puts the "+" after the total and adds the footnote.
    const auto songs = byId({summary("a", "Alpha", 200, QStringLiteral("G"), 120), summary("b", "Bravo", 245),
                             summary("c", "Charlie", std::nullopt)});
    // Bravo's summary has no key, so the Bb in the output comes from its entry.
    const std::vector<SetlistEntry> entries = {songEntry("a", 0), songEntry("b", 1, QStringLiteral("Bb")), songEntry("c", 2)};
    const PrintDocument document =
        awaitTask(buildSetlistStageSheet(entries, printPageFormat(), QStringLiteral(u"Friday \u2013 Club"), songs));
    EXPECT_EQ(document.pageCount, 1);
    const ReadPdf pdf = readPdf(document.bytes);
    ASSERT_EQ(pdf.pages.size(), 1u);
    EXPECT_EQ(pdf.title, QStringLiteral("Friday - Club"));
    expectStandardLetterPdf(pdf, kStageSheetFonts);
    // The columns after a title are tempo, key and duration, and a missing value prints as "-", so
    // Charlie shows three.
    EXPECT_EQ(pdf.pages[0].text(), QStringLiteral("Friday - Club Total 7 min+ 1 Alpha 120 G 3:20 2 Bravo - Bb 4:05 "
                                                  "3 Charlie - - - 7 min+ + 1 song has no duration"));
    // At 30 points: header row 36 high, rule, 12 gap; the first title starts after number and gap.
    const ReadWord *alpha = findWord(pdf.pages[0], QStringLiteral("Alpha"));
    ASSERT_NE(alpha, nullptr);
    EXPECT_NEAR(alpha->box.left(), 28.8 + 42, 0.05);
    // The header ends at 28.8 + 36 + 1 + 12 = 77.8, and the centre of the first title row lies
    // 21.75 below that, at 99.55.
    EXPECT_NEAR(alpha->box.center().y(), 28.8 + 36 + 1 + 12 + 21.75, 0.05);
    // The footnote sits on the bottom margin, in a line 22.5 high.
    const ReadWord *footnote = findWord(pdf.pages[0], QStringLiteral("song"));
    ASSERT_NE(footnote, nullptr);
    EXPECT_NEAR(footnote->box.center().y(), 792 - 28.8 - 11.25, 0.05);
    expectPagesAsLaidOut(pdf, entries, QStringLiteral(u"Friday \u2013 Club"), songs);
}

TEST(SetlistStageSheet, LongSetlistRunsOverPagesEachSizedOnItsOwn)
{
    std::map<QString, SongSummary> songs;
    std::vector<SetlistEntry> entries;
    for (int i = 0; i < 40; ++i) {
        const QString id = QStringLiteral("s%1").arg(i);
        songs.emplace(id, summary(id, QStringLiteral("Song number %1 with a rather long title that will not fit").arg(i + 1),
                                  180 + i, QStringLiteral("A"), 100 + i));
        // Songs take the even positions, which leaves the odd ones for breaks: song 10 is at 18,
        // Break 1 at 19 and song 11 at 20. Four breaks are added, the last one after the final
        // song.
        entries.push_back(songEntry(id, i * 2));
        if (i % 10 == 9)
            entries.push_back(SetlistEntry::breakEntry(QStringLiteral("Break %1").arg(i / 10 + 1), i * 2 + 1));
    }
    const PrintDocument document = awaitTask(buildSetlistStageSheet(entries, printPageFormat(), QStringLiteral("Long night"), songs));
    const ReadPdf pdf = readPdf(document.bytes);
    EXPECT_EQ(document.pageCount, 2);
    ASSERT_EQ(pdf.pages.size(), 2u);
    expectStandardLetterPdf(pdf, kStageSheetFonts);
    // Both pages repeat the header with the total of the whole set. The durations sum to 40 * 180
    // + 780 = 7980 seconds, which is 133 minutes or 2:13.
    for (const ReadPage &page : pdf.pages)
        EXPECT_TRUE(page.text().startsWith(QStringLiteral("Long night Total 2:13"))) << page.text().toStdString();
    // The full first page is set small enough for whole titles; the short second one larger.
    EXPECT_TRUE(pdf.pages[0].text().contains(QStringLiteral("Song number 28 with a rather long title that will not fit")));
    // Song 29 opens the second page's songs, where the larger type makes the same kind of title
    // too wide, so it is cut with dots.
    EXPECT_TRUE(pdf.pages[1].text().contains(QStringLiteral("Song number 29 with a... ")));
    expectPagesAsLaidOut(pdf, entries, QStringLiteral("Long night"), songs);
}

TEST(SetlistStageSheet, EmptySetlistPrintsTheHeaderOnly)
{
    // With no entries there is still one page, and the total reads "0 min" without a "+", since no
    // song lacks a duration.
    const PrintDocument document = writeSetlistStageSheet({}, printPageFormat(), QStringLiteral("Empty"), {});
    EXPECT_EQ(document.pageCount, 1);
    const ReadPdf pdf = readPdf(document.bytes);
    ASSERT_EQ(pdf.pages.size(), 1u);
    EXPECT_EQ(pdf.pages[0].text(), QStringLiteral("Empty Total 0 min"));
}
