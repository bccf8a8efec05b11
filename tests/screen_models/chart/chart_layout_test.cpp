/*
 * Checks how measured content is fitted into a window, and how text sizes and fonts are chosen.
 * The layout cases build a verse of a given length and look at whether it fits, how many columns
 * it gets and how far it scrolls. The style cases cover the order in which a stage style, the
 * host's values and the defaults apply, then the fonts derived from one lyric size.
 */
#include "screen_models/chart/chart_layout.h"

#include "chart/chordpro/chord_pro_parser.h"
#include "screen_models/chart/chart_content.h"
#include "screen_models/chart/chord_pro_style.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Makes `count` + 1 rows, as the verse header is a row too. Each line has two chords, so its
// height includes a chord line.
ChartContent contentOfLines(int count, double lyricSize = 20)
{
    QString chart = QStringLiteral("{sov}\n");
    for (int i = 0; i < count; ++i)
        chart += QStringLiteral("[G]Line %1 of the [C]verse\n").arg(i);
    chart += QStringLiteral("{eov}\n");
    ChartSource source;
    source.song = parseChordPro(chart);
    return ChartContent(source, ChartTextStyles::forLyricSize(lyricSize));
}

// The margins come off first: 600 - 8 - 16 leaves 576 in height and 800 - 16 - 16 leaves 768 in
// width.
TEST(LayOutChart, AChartThatFitsDoesNotScroll)
{
    const ChartContent content = contentOfLines(4);
    ChartColumnFlow flow;
    const ChartLayout layout = layOutChart(content, QSizeF(800, 600), QMarginsF(16, 8, 16, 16), flow);
    EXPECT_TRUE(layout.fits);
    EXPECT_EQ(layout.visibleHeight, 576);
    EXPECT_EQ(layout.flow.size.width(), 768);
    EXPECT_EQ(layout.scrollMaximum(600), 0);
}

TEST(LayOutChart, ATallChartGoesIntoColumnsOrScrolls)
{
    const ChartContent content = contentOfLines(60);
    ChartColumnFlow flow;
    const ChartLayout columns = layOutChart(content, QSizeF(1600, 1000), QMarginsF(16, 8, 16, 16), flow);
    EXPECT_TRUE(columns.fits);
    EXPECT_GE(columns.flow.geometry.columnCount, 2);
    EXPECT_EQ(columns.scrollMaximum(1000), 0);

    // At 400 pixels there is no room for a second column, so the chart stays in one and scrolls.
    // The same flow object was used for the wide window just before, and the result must not carry
    // over from it.
    const ChartLayout scrolling = layOutChart(content, QSizeF(400, 300), QMarginsF(16, 8, 16, 16), flow);
    EXPECT_FALSE(scrolling.fits);
    EXPECT_EQ(scrolling.flow.geometry.columnCount, 1);
    EXPECT_EQ(scrolling.scrollMaximum(300), int(std::ceil(scrolling.contentHeight())) - 300);
}

TEST(LayOutChart, ScrollsAtLeastOnePixelWhenItDoesNotFit)
{
    ChartLayout layout;
    layout.fits = false;
    // Content exactly as tall as the view leaves an excess of 0, yet a layout marked as not
    // fitting still gets a range of 1. Once it is marked as fitting, the range is 0 for the same
    // size.
    layout.flow.size = QSizeF(100, 300);
    EXPECT_EQ(layout.scrollMaximum(300), 1);
    layout.fits = true;
    EXPECT_EQ(layout.scrollMaximum(300), 0);
}

// Infinite height stays infinite after the margins are taken off, so one column holds every row
// and the width is not split.
TEST(LayOutChart, AnUnboundedAreaIsOneColumnThatFits)
{
    const ChartContent content = contentOfLines(60);
    ChartColumnFlow flow;
    const ChartLayout layout =
        layOutChart(content, QSizeF(1600, std::numeric_limits<double>::infinity()), QMarginsF(16, 8, 16, 16), flow);
    EXPECT_TRUE(layout.fits);
    EXPECT_EQ(layout.flow.geometry.columnCount, 1);
}

// The limits belong to the larger size: from 1400 up it is 28, from 800 up 22, below that 16. For
// the lyric size the stage style comes first, then the host's size, then the width. For the
// padding it is the other way round: the host's margins win over the stage's.
TEST(ChartTextStyles, PicksSizesByWindowWidthAndStyle)
{
    const std::pair<double, double> widths[] = {{1400, 28}, {2000, 28}, {1399, 22}, {800, 22}, {799, 16}, {0, 16}};
    for (const auto &[width, size] : widths)
        EXPECT_EQ(defaultLyricSizeFor(width), size) << width;

    ChordProStyle stage;
    stage.lyricSize = 34;
    EXPECT_EQ(chartLyricSize(stage, 18, 1400), 34) << "the stage style wins over the host's size";
    EXPECT_EQ(chartLyricSize(std::nullopt, 18, 1400), 18);
    EXPECT_EQ(chartLyricSize(std::nullopt, std::nullopt, 900), 22);

    EXPECT_EQ(chartPadding(std::nullopt, std::nullopt), QMarginsF(16, 8, 16, 16));
    EXPECT_EQ(chartPadding(std::nullopt, stage), QMarginsF(20, 8, 20, 108));
    EXPECT_EQ(chartPadding(QMarginsF(1, 2, 3, 4), stage), QMarginsF(1, 2, 3, 4));
}

TEST(ChartTextStyles, SizesEveryStyleFromTheLyricSizeInPixels)
{
    const ChartTextStyles styles = ChartTextStyles::forLyricSize(20, {QStringLiteral("DejaVu Serif")});
    // `QFontInfo` tells the size of the font that was really matched, while `QFont` would only
    // repeat the request.
    EXPECT_EQ(QFontInfo(styles.lyric.font).pixelSize(), 20);
    EXPECT_EQ(QFontInfo(styles.chord.font).pixelSize(), 17);
    EXPECT_EQ(styles.chord.font.weight(), QFont::Bold);
    EXPECT_EQ(QFontInfo(styles.header.font).pixelSize(), 15);
    EXPECT_NEAR(styles.header.font.letterSpacing(), 1.2, 1.0 / 64) << "stored in 64ths of a pixel";
    EXPECT_EQ(QFontInfo(styles.comment.font).pixelSize(), 18);
    EXPECT_TRUE(styles.commentItalic.font.italic());
    EXPECT_EQ(styles.lyric.font.families().front(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(styles.tab.font.families().front(), QStringLiteral("JetBrains Mono")) << "never the chart font";
    EXPECT_EQ(QFontInfo(styles.tab.font).pixelSize(), 20);
}

// The text layout shapes the staff as it will be drawn, whereas `glyphIndexesForString` maps each
// character by itself. The two lists differ as soon as the font joins something like "==" or "|-"
// into a ligature, which would spoil the alignment of the staff.
TEST(ChartTextStyles, TablatureDrawsEveryCharacterAsItsOwnGlyph)
{
    const ChartTextStyles styles = ChartTextStyles::forLyricSize(20);
    const QString staff = QStringLiteral("G|-2-|==|-0--|");
    QTextLayout layout(staff, styles.tab.font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<quint32> shaped;
    for (const QGlyphRun &run : layout.glyphRuns())
        shaped += run.glyphIndexes();
    EXPECT_EQ(shaped, QRawFont::fromFont(styles.tab.font).glyphIndexesForString(staff)) << "no ligatures join bars and dashes";
}

} // namespace
