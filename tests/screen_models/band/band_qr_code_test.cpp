/*
 * Checks that a join link is encoded into the smallest QR code that can hold it, and that text
 * beyond the largest version is refused with no value.
 */
#include "screen_models/band/band_qr_code.h"

#include <gtest/gtest.h>

TEST(BandQrCode, HoldsTheLinkAtLevelLInTheSmallestVersion)
{
    // Level L holds 17 bytes in version 1, 32 in version 2 and 53 in version 3.
    struct Case {
        QString text;
        int version;
    };
    // The links are 20 and 38 bytes long, hence versions 2 and 3; 17 and 18 bytes sit on either
    // side of the first limit.
    const Case cases[] = {
        {QStringLiteral("https://a.b/j/R2WT9B"), 2},
        {QStringLiteral("https://stagequire.example/join/R2WT9B"), 3},
        {QString(17, QLatin1Char('x')), 1},
        {QString(18, QLatin1Char('x')), 2},
    };
    for (const Case &c : cases) {
        const std::optional<QrModules> code = encodeQrCode(c.text);
        ASSERT_TRUE(code) << c.text.toStdString();
        EXPECT_EQ(code->version, c.version) << c.text.toStdString();
        // Each version adds four modules per side: version 2 is 25 wide.
        EXPECT_EQ(code->size, 17 + 4 * c.version);
        EXPECT_TRUE(code->isDark(0, 0)) << "the finder pattern's corner";
        EXPECT_FALSE(code->isDark(7, 7)) << "the finder pattern's separator";
    }
    EXPECT_FALSE(encodeQrCode(QString(3000, QLatin1Char('x')))) << "more than version 40 holds";
}
