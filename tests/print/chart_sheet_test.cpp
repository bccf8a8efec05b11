/*
 * Prints charts to PDF bytes, reads them back and checks text, fonts, page counts and positions.
 * Some positions are worked out by hand in points from the top left; expectPagesAsLaidOut instead
 * repeats the row, layout and drawing steps and compares the outcome with the PDF. A change to the
 * order or inputs of those steps in the writer therefore has to be repeated in that helper. The
 * sheet is produced both through the awaited buildChartSheet and the direct writeChartSheet.
 */
#include "print/chart_sheet.h"

#include "chart/chordpro/chord_pro_parser.h"
#include "print/chart_sheet_layout.h"
#include "print/chart_sheet_page.h"
#include "print/chart_sheet_rows.h"
#include "print/pdf_document_writer.h"
#include "print/printable_latin1.h"

#include "pdf_reading.h"

#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

const QStringList kChartFonts = {"Courier", "Courier-Bold", "Courier-Oblique", "Helvetica", "Helvetica-Bold"};

// The em dash and the spaces around artist and key are deliberate input: the printed header must
// show a hyphen and trimmed values.
ChartSheetRequest request(const QString &chart)
{
    ChartSheetRequest r{parseChordPro(chart)};
    r.title = QStringLiteral(u"Long Way Home \u2014 live");
    r.artist = QStringLiteral(" The Loose Cables ");
    r.key = QStringLiteral(" G ");
    r.tempo = 120;
    r.capo = 2;
    return r;
}

QString longChart()
{
    QString chart = QStringLiteral("{start_of_verse: Verse 1}\n");
    for (int i = 0; i < 70; ++i) {
        chart += QStringLiteral("[G]Line %1 of the [C]song goes [D]on\n").arg(i + 1);
        // Sections switch every four lines: a chorus opens after i = 7, 15, 23 and so on, a verse
        // after i = 3, 11, 19. The last switch is at i = 67 and opens a verse, which the {eov}
        // after the loop closes.
        if (i % 8 == 7)
            chart += QStringLiteral("{end_of_verse}\n\n{soc}\n{c: again}\n");
        if (i % 8 == 3)
            chart += QStringLiteral("{eoc}\n\n{sov}\n");
    }
    return chart + QStringLiteral("{eov}\n");
}

// Every page read back shows what the layout placed on it.
void expectPagesAsLaidOut(const ReadPdf &pdf, const ChartSheetRequest &r)
{
    const ChartSheetItems items = buildChartSheetRows(r.song, {r.title, r.artist, r.key, r.tempo}, r.chordShift,
                                                      r.showChords, r.showComments);
    ChartSheetPageSetup setup;
    setup.title = printableLatin1(r.title);
    setup.artist = printableLatin1(r.artist.trimmed());
    setup.meta = printableLatin1(chartSheetMeta(r.capo, r.key, r.tempo));
    setup.format = r.pageFormat;
    const ChartSheetLayout layout = layoutChartSheet(items, r.pageFormat, true);
    // The layout chooses the font size, so this can be set only after layoutChartSheet has run.
    setup.fontSize = layout.fontSize;
    // Stops here on a mismatch, because the loop indexes pdf.pages by the layout's page count.
    // ASSERT leaves this helper alone; the calling test goes on.
    ASSERT_EQ(pdf.pages.size(), layout.pages.size());
    // No document is finished from this writer; expectPageShows needs it for font widths.
    PdfDocumentWriter metrics(QStringLiteral("metrics"));
    for (size_t i = 0; i < layout.pages.size(); ++i) {
        SCOPED_TRACE(i);
        const int count = static_cast<int>(layout.pages.size());
        expectPageShows(pdf.pages[i], drawChartSheetPage(metrics, setup, layout.pages[i], static_cast<int>(i), count), metrics);
    }
}

} // namespace

TEST(ChartSheet, ShortChartPrintsOnOnePageAtTwelvePoints)
{
    const ChartSheetRequest r = request(QStringLiteral("{sov}\n[G]Hello [C]world\n{cb: Drums only}\n{eov}\n"));
    const PrintDocument document = awaitTask(buildChartSheet(r));
    EXPECT_EQ(document.pageCount, 1);
    const ReadPdf pdf = readPdf(document.bytes);
    ASSERT_EQ(pdf.pages.size(), 1u);
    expectStandardLetterPdf(pdf, kChartFonts);
    EXPECT_EQ(pdf.title, QStringLiteral("Long Way Home - live"));
    EXPECT_EQ(pdf.pages[0].text(), QStringLiteral(u"Long Way Home - live Key G \u00B7 120 bpm \u00B7 Capo 2 The Loose Cables "
                                                  "VERSE G C Hello world Drums only"));
    // Items start below the header (19 + 13), its rule and gap: 28.8 + 41 = 69.8. At 12 points
    // the label takes 21, then the chord line and the lyric line 13.92 each.
    const ReadWord *chord = findWord(pdf.pages[0], QStringLiteral("C"));
    ASSERT_NE(chord, nullptr);
    // A Courier character at 12 points is 7.2 wide, and "Hello " has six, so C starts at 28.8 +
    // 43.2 = 72.
    EXPECT_NEAR(chord->box.left(), 28.8 + 6 * 7.2, 0.05);
    // 6.96 is half of the 13.92 line, which puts the chord's centre at 97.76 and the lyric's one
    // full line lower, at 111.68.
    EXPECT_NEAR(chord->box.center().y(), 69.8 + 21 + 6.96, 0.05);
    const ReadWord *world = findWord(pdf.pages[0], QStringLiteral("world"));
    ASSERT_NE(world, nullptr);
    EXPECT_NEAR(world->box.left(), chord->box.left(), 0.05);
    EXPECT_NEAR(world->box.center().y(), 69.8 + 21 + 13.92 + 6.96, 0.05);
    // The meta line ends at the right margin.
    const ReadWord *capo = findWord(pdf.pages[0], QStringLiteral("2"));
    ASSERT_NE(capo, nullptr);
    EXPECT_NEAR(capo->box.right(), 612 - 28.8, 0.05);
    expectPagesAsLaidOut(pdf, r);
}

TEST(ChartSheet, LongChartRunsOverPagesWithAFooter)
{
    const ChartSheetRequest r = request(longChart());
    const PrintDocument document = writeChartSheet(r);
    const ReadPdf pdf = readPdf(document.bytes);
    ASSERT_GE(pdf.pages.size(), 2u);
    EXPECT_EQ(document.pageCount, static_cast<int>(pdf.pages.size()));
    expectStandardLetterPdf(pdf, kChartFonts);
    const int count = document.pageCount;
    // The title also occurs in the footer, so finding it somewhere on a page proves nothing about
    // the header. The footer is checked at the end of the page's text and the header at its start.
    for (int i = 0; i < count; ++i) {
        const QString footer = QStringLiteral("%1/%2").arg(i + 1).arg(count);
        EXPECT_TRUE(pdf.pages[i].text().endsWith(QStringLiteral("Long Way Home - live - ") + footer))
            << pdf.pages[i].text().toStdString();
        const ReadWord *number = findWord(pdf.pages[i], footer);
        ASSERT_NE(number, nullptr);
        // The page number ends at the right margin, 583.2, however many digits it has.
        EXPECT_NEAR(number->box.right(), 612 - 28.8, 0.05);
        EXPECT_NEAR(number->box.center().y(), 792 - 28.8 - 4.93, 0.05);
        // Only the first page has the header.
        EXPECT_EQ(pdf.pages[i].text().startsWith(QStringLiteral("Long Way Home")), i == 0);
    }
    expectPagesAsLaidOut(pdf, r);
}

TEST(ChartSheet, EmptyChartPrintsTheHeaderOnly)
{
    // With key, tempo, capo and artist left unset, the title is the sole text: no meta line and no
    // footer. A chart without rows still yields one page.
    ChartSheetRequest r{parseChordPro(u"")};
    r.title = QStringLiteral("Blank");
    const PrintDocument document = writeChartSheet(r);
    EXPECT_EQ(document.pageCount, 1);
    const ReadPdf pdf = readPdf(document.bytes);
    ASSERT_EQ(pdf.pages.size(), 1u);
    EXPECT_EQ(pdf.pages[0].text(), QStringLiteral("Blank"));
}
