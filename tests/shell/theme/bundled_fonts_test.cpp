/*
 * Checks that the fonts shipped with the application resolve under their own family names and can
 * measure text, and that their licence texts come in a fixed order. Qt quietly substitutes a font
 * it cannot find, so the tests look at the resolved family and at real text widths.
 */
#include "settings/chart_font_choice.h"
#include "shell/theme/bundled_fonts.h"
#include "support/qt_printers.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <gtest/gtest.h>

TEST(BundledFonts, EveryNamedChartFontLoadsAndMeasures)
{
    const QStringList registered = registerBundledFonts();
    EXPECT_TRUE(registered.contains(QStringLiteral("Atkinson Hyperlegible"))) << registered.join(", ").toStdString();
    EXPECT_TRUE(registered.contains(QStringLiteral("Bitter"))) << registered.join(", ").toStdString();
    for (ChartFontChoice choice : kAllChartFonts) {
        const std::optional<QString> family = chartFontFamily(choice);
        // A choice may name no family; there is then nothing to resolve.
        if (!family)
            continue;
        QFont font(*family, 14);
        EXPECT_EQ(QFontInfo(font).family(), *family) << "fell back to another family";
        EXPECT_GT(QFontMetricsF(font).horizontalAdvance(QStringLiteral("Amazing Grace [G]")), 50.0) << family->toStdString();
        QFont bold = font;
        bold.setBold(true);
        EXPECT_EQ(QFontInfo(bold).family(), *family);
    }
}

TEST(BundledFonts, MonospaceKeepsEveryGlyphTheSameWidth)
{
    QFont mono(QStringLiteral("JetBrains Mono"), 12);
    const QFontMetricsF metrics(mono);
    // Narrow and wide letters tell the fonts apart: in a proportional fallback, four i would be
    // narrower than four W.
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("iiii")), metrics.horizontalAdvance(QStringLiteral("WWWW")));
}

TEST(BundledFonts, TheThreeLicenceTextsShipInOrder)
{
    const QStringList licences = bundledFontLicenses();
    // Stops here on a wrong count, because the indexing below needs three entries.
    ASSERT_EQ(licences.size(), 3);
    EXPECT_TRUE(licences[0].contains(QStringLiteral("JetBrains Mono")));
    EXPECT_TRUE(licences[1].contains(QStringLiteral("Braille Institute")));
    EXPECT_TRUE(licences[2].contains(QStringLiteral("Bitter Project Authors")));
    for (const QString &licence : licences)
        EXPECT_TRUE(licence.contains(QStringLiteral("SIL OPEN FONT LICENSE Version 1.1")));
}
