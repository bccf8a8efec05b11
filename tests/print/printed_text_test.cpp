/*
 * Checks text measuring and the shortening of text to a width, both based on the font metrics that
 * PdfDocumentWriter supplies. measurePrintedText works at size 10, whereas textWidth and
 * fitPrintedText take the size as an argument.
 */
#include "print/printed_text.h"

#include "print/pdf_document_writer.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

class PrintedTextTest : public ::testing::Test {
protected:
    // Used for its metrics; no page is added. gtest builds a new fixture, and so a new writer, for
    // each test.
    PdfDocumentWriter writer{QStringLiteral("measure")};
};

} // namespace

TEST_F(PrintedTextTest, MeasuresTheStandardFontMetricsAtSizeTen)
{
    // Courier advances 600 units per character; Helvetica "H" is 722, "i" 222.
    EXPECT_DOUBLE_EQ(measurePrintedText(writer, PrintFont::Courier, QStringLiteral("abcd")), 24.0);
    // (722 + 222) / 1000 * 10 = 9.44.
    EXPECT_DOUBLE_EQ(measurePrintedText(writer, PrintFont::Helvetica, QStringLiteral("Hi")), 9.44);
    EXPECT_DOUBLE_EQ(writer.textWidth(PrintFont::Helvetica, QStringLiteral("Hi"), 20), 18.88);
    EXPECT_GT(measurePrintedText(writer, PrintFont::HelveticaBold, QStringLiteral("Hi")),
              measurePrintedText(writer, PrintFont::Helvetica, QStringLiteral("Hi")));
}

TEST_F(PrintedTextTest, FitsTextIntoAWidthWithAnEllipsis)
{
    struct Case {
        QString text;
        // Zero or a negative width means no limit, but the text is still made printable: the tab
        // in the -5 case comes out as a space.
        double maxWidth;
        // At 77.9 the 13 characters, 78 wide, just miss. Twelve fit, nine of them before the dots,
        // and the ninth is a space that is dropped. At 17 even the dots need 18, yet they are
        // returned, so a result can be wider than asked.
        QString fitted;
    };
    // Courier at size 10: 6 points per character.
    const Case cases[] = {
        {QStringLiteral(u"\u201CBlue\u201D"), 36, QStringLiteral("\"Blue\"")},
        {QStringLiteral("Long Way Home"), 78, QStringLiteral("Long Way Home")},
        {QStringLiteral("Long Way Home"), 77.9, QStringLiteral("Long Way...")}, // 8 chars + dots, no space before them
        {QStringLiteral("Long Way Home"), 60, QStringLiteral("Long Wa...")},
        {QStringLiteral("Long Way Home"), 0, QStringLiteral("Long Way Home")},
        {QStringLiteral("Long\tWay Home"), -5, QStringLiteral("Long Way Home")},
        {QStringLiteral("Long Way Home"), 17, QStringLiteral("...")},
        {QString(), 10, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fitPrintedText(writer, PrintFont::Courier, c.text, 10, c.maxWidth), c.fitted)
            << c.text.toStdString() << " in " << c.maxWidth;
    // The size scales the measurement: at 20 points the same width holds half as much.
    EXPECT_EQ(fitPrintedText(writer, PrintFont::Courier, QStringLiteral("abcdefgh"), 20, 95), QStringLiteral("abcd..."));
}
