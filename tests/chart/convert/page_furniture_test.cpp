#include "chart/convert/lyrics_page_converter.h"
#include "chart/convert/page_furniture.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(PageFurniture, TextWithoutFurnitureComesBackAsItIs)
{
    const QString windows = QStringLiteral("Hello\r\nWorld\r\nAgain");
    EXPECT_EQ(stripPageFurniture(windows), windows);
    EXPECT_EQ(stripPageFurniture(QStringLiteral("Hello\nWorld\n")), QStringLiteral("Hello\nWorld"));
    EXPECT_EQ(stripPageFurniture(QStringLiteral("  \n ")), QStringLiteral("  \n "));
}

TEST(PageFurniture, TextThatWouldBeEmptiedComesBackAsItIs)
{
    const QString onlyFurniture = QStringLiteral("Capo: 2nd fret\nTuning: E A D G B E");
    EXPECT_EQ(stripPageFurniture(onlyFurniture), onlyFurniture);
}

TEST(PageFurniture, AFooterOnTheChartStartIsNoFooter)
{
    // The chart starts on "Font" (after the header line "Tabs"), which is also a footer marker.
    EXPECT_EQ(stripPageFurniture(QStringLiteral("Tabs\nFont\nla\nAll artists")), QStringLiteral("Font\nla\nAll artists"));
}

TEST(PageFurniture, LinesAboveTheChartAreCutOnlyUnderAPageHeader)
{
    const std::pair<QString, QString> cases[] = {
        // The user's own lines above a chord sheet or a labelled chart stay.
        {QStringLiteral("Harbor Lights - Maya Quill\n\nG   C\nHello world"), QStringLiteral("Harbor Lights - Maya Quill\n\nG   C\nHello world")},
        {QStringLiteral("Harbor Lights\n[Verse 1]\nla la"), QStringLiteral("Harbor Lights\n[Verse 1]\nla la")},
        // Chords over lyrics above the first label are the song's, whatever follows them.
        {QStringLiteral("G\nHello world\n---\n[Chorus]\nC\nGoodbye"), QStringLiteral("G\nHello world\n---\n[Chorus]\nC\nGoodbye")},
        // A separator or a tuning line alone is no page's header.
        {QStringLiteral("Harbor Lights\n=====\nTuning: D A D G A D\n[Verse 1]\nla la"),
         QStringLiteral("Harbor Lights\n=====\nTuning: D A D G A D\n[Verse 1]\nla la")},
        // A copied page's header goes, the lines of it that no marker names included.
        {QStringLiteral("Tabs\nHarbor Lights Chords by Maya Quill\n\nG   C\nHello world"), QStringLiteral("G   C\nHello world")},
        {QStringLiteral("Song Title Lyrics\nBy Someone\n[Verse 1]\nla la"), QStringLiteral("[Verse 1]\nla la")},
        // A page's list of the chords used, above the first label, is no chord line over lyrics.
        {QStringLiteral("Chords\nEm7\nG\n[Intro]\nEm7 G\nla la"), QStringLiteral("[Intro]\nEm7 G\nla la")},
    };
    for (const auto &[page, song] : cases)
        EXPECT_EQ(stripPageFurniture(page), song) << page.toStdString();
}

TEST(LyricsPage, WithoutLabelsKeepsEveryLine)
{
    EXPECT_EQ(convertGeniusToChordPro(QStringLiteral("a\r\n\r\n\r\nb\r\n")), QStringLiteral("a\n\n\nb\n"));
    EXPECT_EQ(convertGeniusToChordPro(QString()), QString());
}
