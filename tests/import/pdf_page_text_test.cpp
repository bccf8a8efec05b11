/*
 * Checks how positioned fragments become lines of text with the columns kept. The column width is
 * measured from the spacing of neighbouring characters, and a fragment's distance from the left
 * edge is divided by it to get its indent.
 */
#include "import/pdf_import.h"

#include "pdf_page_text_builder.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <limits>

TEST(PdfPageText, ColumnWidthIsTheMedianCharacterPitch)
{
    // Pitches 5, 5 and 8: the median 5 puts "C" at column (140 - 100) / 5 = 8.
    const PdfPageText page = PdfPageTextBuilder()
                                 .add(QStringLiteral("abc"), 100, 700, 5)
                                 .add(QStringLiteral("xy"), 100, 690, 8)
                                 .add(QStringLiteral("C"), 140, 710)
                                 .build();
    // "C" has the highest top, 710, yet comes last, so the lines follow the order of the fragments
    // and are not sorted by height.
    EXPECT_EQ(reconstructPageText(page), QStringLiteral("abc\nxy\n        C"));
}

TEST(PdfPageText, SingleCharacterFragmentsUseWidthSix)
{
    // One character has no neighbour to measure, so the fallback applies: (124 - 100) / 6 = 4 puts
    // "D" at column 4.
    const PdfPageText page =
        PdfPageTextBuilder().add(QStringLiteral("G"), 100, 700).add(QStringLiteral("D"), 124, 700).build();
    EXPECT_EQ(reconstructPageText(page), QStringLiteral("G   D"));
}

TEST(PdfPageText, BlankFragmentsAndBadPitchesAreNotMeasured)
{
    PdfPageTextBuilder builder;
    // A blank fragment with a pitch of 1 must not narrow the columns.
    builder.add(QStringLiteral("     "), 0, 700, 1).add(QStringLiteral("A"), 100, 700).add(QStringLiteral("B"), 130, 700);
    // With the width 10 from "wx", "B" lands at column (130 - 100) / 10 = 3. The blank fragment at
    // x = 0 does not move the left edge either, as "A" stays at column 0.
    PdfPageText page = builder.build();
    // Zero, negative and non-finite pitches are dropped; "wx" measures 10.
    page.text.append(QStringLiteral("wx"));
    PdfTextFragment odd;
    odd.start = page.text.size() - 2;
    odd.length = 2;
    odd.box = {100, 680, 120, 670};
    odd.charBoxes = {{100, 680, 110, 670}, {110, 680, 120, 670}};
    page.fragments.append(odd);
    PdfTextFragment flat = odd;
    flat.box = {100, 660, 120, 650};
    // The left edges 100, 100, 90 and NaN give the steps 0, -10 and NaN, one for each kind of
    // pitch to drop. The fragment still prints its "wx".
    flat.charBoxes = {{100, 680, 0, 0}, {100, 680, 0, 0}, {90, 680, 0, 0},
                      {std::numeric_limits<double>::quiet_NaN(), 680, 0, 0}};
    page.fragments.append(flat);
    EXPECT_EQ(reconstructPageText(page), QStringLiteral("A  B\nwx\nwx"));
}

TEST(PdfPageText, PageWithoutVisibleTextIsEmpty)
{
    EXPECT_EQ(reconstructPageText(PdfPageText{}), QString());
    EXPECT_EQ(reconstructPageText(PdfPageTextBuilder().add(QStringLiteral(" \t"), 10, 10).build()), QString());
}
