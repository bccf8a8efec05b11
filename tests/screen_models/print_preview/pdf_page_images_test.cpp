/*
 * Checks that PDF bytes render to one image per page at the asked pixel width, and that bytes
 * which are no PDF end in a StateError.
 */
#include "screen_models/print_preview/pdf_page_images.h"

#include "common/errors.h"
#include "screens/print_preview/sample_sheets.h"

#include <gtest/gtest.h>

TEST(PdfPageImages, RendersEveryPageAtTheAskedWidthInItsProportions)
{
    const PrintDocument document = writeChartSheet(sampleChartSheet(7));
    ASSERT_EQ(document.pageCount, 2);
    const std::vector<QImage> images = renderPdfPageImages(document.bytes, 760);
    ASSERT_EQ(images.size(), 2u);
    for (const QImage &image : images) {
        EXPECT_EQ(image.width(), 760);
        // The exact height is 983.5, so the tolerance of 1.0 lets either 983 or 984 pass.
        EXPECT_NEAR(image.height(), 760.0 * 792 / 612, 1.0);
        EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white)) << "white paper in the margin";
    }
    EXPECT_NE(images[0], images[1]);
}

TEST(PdfPageImages, BytesThatAreNoPdfThrow)
{
    for (const QByteArray &bytes : {QByteArray(), QByteArray("%PDF-1.4 truncated"), QByteArray("plain text")})
        EXPECT_THROW(renderPdfPageImages(bytes, 760), StateError) << bytes.toStdString();
}
