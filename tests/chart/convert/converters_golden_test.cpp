/*
 * Runs the converters and the page cleaner over stored input texts and compares each result with
 * the stored expected text, character for character. The tests share one helper and differ only in
 * the folder, the suffix and the function they hand to it.
 */
#include "chart/convert/chord_over_lyrics_converter.h"
#include "chart/convert/lyrics_page_converter.h"
#include "chart/convert/on_song_converter.h"
#include "chart/convert/page_furniture.h"

#include "import/golden_files.h"
#include "support/qt_printers.h"

#include <functional>

namespace {

void expectGolden(const QString &folder, const QString &suffix, const std::function<QString(const QString &)> &convert)
{
    const QList<GoldenCase> cases = goldenCases(folder, suffix);
    // With no cases the loop below would check nothing and still pass, so an empty list has to
    // fail.
    ASSERT_FALSE(cases.isEmpty()) << folder.toStdString();
    for (const GoldenCase &c : cases)
        EXPECT_EQ(convert(c.input), c.expected) << (folder + u'/' + c.name).toStdString();
}

} // namespace

TEST(ImportGolden, ChordOverLyrics)
{
    expectGolden(QStringLiteral("chord_over_lyrics"), QStringLiteral(".chordpro"), convertChordOverLyricsToChordPro);
}

TEST(ImportGolden, OnSong)
{
    expectGolden(QStringLiteral("on_song"), QStringLiteral(".chordpro"), convertOnSongToChordPro);
}

TEST(ImportGolden, LyricsPage)
{
    expectGolden(QStringLiteral("lyrics_page"), QStringLiteral(".chordpro"), convertGeniusToChordPro);
}

TEST(ImportGolden, PageFurniture)
{
    expectGolden(QStringLiteral("page_furniture"), QStringLiteral(".expected"), stripPageFurniture);
}
