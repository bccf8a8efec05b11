/*
 * Writes two hand-made pages with PdfDocumentWriter and reads the bytes back to check sizes, fonts
 * and word positions. Pages are added one at a time and finish() then yields the bytes and the
 * page count. Coordinates are points from the top left corner, and a text's vertical position is
 * given by the top of its line box, not by its baseline.
 */
#include "print/pdf_document_writer.h"

#include "pdf_reading.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(PdfDocumentWriter, WritesPositionedTextInTheStandardFontsOnUsLetter)
{
    const PrintPageFormat format = printPageFormat();
    PdfDocumentWriter writer(QStringLiteral(u"Caf\u00E9 Set"));
    PrintedPage first;
    // The first three numbers are the left edge, the top and the height of the line box. The
    // word's centre is expected at top plus half the height: 28.8 + 20 / 2 = 38.8.
    first.texts.push_back(PrintedText{28.8, 28.8, 20, PrintFont::HelveticaBold, 15, 0, 0, QStringLiteral("Top")});
    first.texts.push_back(PrintedText{300, 400, 12, PrintFont::Courier, 10, 0.4, 0, QStringLiteral(u"na\u00EFve")});
    first.rules.push_back(PrintedRule{28.8, 60, 554.4, 1, 0});
    first.frames.push_back(PrintedFrame{100, 500, 80, 15, 1});
    writer.addPage(format, first);
    PrintedPage second;
    second.texts.push_back(PrintedText{50, 700, 11.6, PrintFont::CourierOblique, 10, 0, 0, QStringLiteral("Bottom")});
    writer.addPage(format, second);
    const PrintDocument document = writer.finish();

    EXPECT_EQ(document.pageCount, 2);
    EXPECT_TRUE(document.bytes.startsWith("%PDF-"));
    const ReadPdf pdf = readPdf(document.bytes);
    ASSERT_EQ(pdf.pages.size(), 2u);
    EXPECT_EQ(pdf.title, QStringLiteral(u"Caf\u00E9 Set"));
    for (const ReadPage &page : pdf.pages)
        EXPECT_EQ(page.size, QSizeF(612, 792));
    // An empty font list would let the loop below pass without checking anything.
    ASSERT_FALSE(pdf.fonts.empty());
    for (const ReadFont &font : pdf.fonts) {
        // The fonts are among the standard PDF ones, which a viewer supplies itself, so the file
        // carries no font data.
        EXPECT_FALSE(font.embedded) << font.name.toStdString();
        EXPECT_TRUE(QStringList({"Courier", "Courier-Oblique", "Helvetica-Bold"}).contains(font.name))
            << font.name.toStdString();
    }

    const ReadWord *top = findWord(pdf.pages[0], QStringLiteral("Top"));
    ASSERT_NE(top, nullptr);
    EXPECT_NEAR(top->box.left(), 28.8, 0.01);
    EXPECT_NEAR(top->box.center().y(), 38.8, 0.05); // centred in its line box
    const ReadWord *naive = findWord(pdf.pages[0], QStringLiteral(u"na\u00EFve"));
    ASSERT_NE(naive, nullptr);
    EXPECT_NEAR(naive->box.left(), 300, 0.01);
    // Five Courier characters at size 10 take 6 points each. The ï counts as one character, so a
    // wrong encoding that split it in two would show here as 36.
    EXPECT_NEAR(naive->box.width(), 30, 0.01);
    EXPECT_NEAR(naive->box.center().y(), 406, 0.05); // centred in its line box
    const ReadWord *bottom = findWord(pdf.pages[1], QStringLiteral("Bottom"));
    ASSERT_NE(bottom, nullptr);
    EXPECT_NEAR(bottom->box.left(), 50, 0.01);
    EXPECT_NEAR(bottom->box.center().y(), 705.8, 0.05); // centred in its line box
    // Text must stay on the page it was added with.
    EXPECT_EQ(findWord(pdf.pages[1], QStringLiteral("Top")), nullptr);
}
