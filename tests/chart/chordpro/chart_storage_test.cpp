#include "chart/chordpro/chord_pro_parser.h"
#include "chart/chordpro/line_text.h"
#include "chart/chordpro/lyric_line.h"
#include "chart/chordpro/metadata_references.h"
#include "chart/chordpro/tab_line.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

// Line and segment texts are views into the storage of the chart they came from; these cases
// drop the source while its lines, or charts made from it, are still held. Under the address
// sanitizer a view into freed text fails here.

namespace {

ChordProSong parsedFromATemporaryText()
{
    QString text = QStringLiteral("{title: T}\n[G]Hello [C]world %{title}\n{sot}\ne|---0---|\n{eot}\n");
    ChordProSong song = parseChordPro(text);
    text.fill(u'x');
    return song;
}

} // namespace

TEST(ChartStorage, ALineHeldWithItsSectionKeepsItsTextAfterTheSongIsGone)
{
    LinePtr lyric;
    LinePtr tab;
    {
        const ChordProSong song = parsedFromATemporaryText();
        const auto sections = song.sections();
        lyric = LinePtr(sections[0], sections[0]->lines()[0]);
        tab = LinePtr(sections[1], sections[1]->lines()[0]);
    }
    const auto &lyricLine = dynamic_cast<const LyricLine &>(*lyric);
    ASSERT_EQ(lyricLine.segments().size(), 2u);
    EXPECT_EQ(lyricLine.segments()[0].chord()->text(), u"G"_qs);
    EXPECT_EQ(lyricLine.segments()[1].text(), u"world %{title}");
    EXPECT_EQ(dynamic_cast<const TabLine &>(*tab).text(), u"e|---0---|");
}

TEST(ChartStorage, ASectionKeepsItsLinesAndNothingOutlivesTheLastHolder)
{
    std::shared_ptr<const Section> section;
    std::weak_ptr<const Line> line;
    std::weak_ptr<const SongItem> title;
    {
        const ChordProSong song = parsedFromATemporaryText();
        section = song.sections()[0];
        line = LinePtr(section, section->lines()[0]);
        title = song.items()[0];
    }
    EXPECT_EQ(lineText(*section->lines()[0]), u"Hello world %{title}"_qs);
    // A chart whose sections and lines kept each other alive would never be freed.
    section.reset();
    EXPECT_TRUE(line.expired());
    EXPECT_TRUE(title.expired());
}

TEST(ChartStorage, TextOverTheCallersMemoryIsCopied)
{
    char16_t buffer[] = u"[G]Hello\n{title: T}\n";
    const ChordProSong song =
        parseChordPro(QString::fromRawData(reinterpret_cast<const QChar *>(buffer), qsizetype(std::size(buffer)) - 1));
    std::fill(std::begin(buffer), std::end(buffer), u'x');
    const auto &lyric = dynamic_cast<const LyricLine &>(*song.sections()[0]->lines()[0]);
    EXPECT_EQ(lyric.segments()[0].text(), u"Hello");
    EXPECT_EQ(song.toChordPro(), u"[G]Hello\n{title: T}\n"_qs);
}

TEST(ChartStorage, ChartsMadeFromAChartOutliveIt)
{
    ChordProSong moved;
    ChordProSong expanded;
    {
        const ChordProSong song = parsedFromATemporaryText();
        moved = song.transpose(2).transpose(1);
        expanded = expandMetadataReferences(song, QString(), std::nullopt, std::nullopt, QString());
    }
    EXPECT_EQ(moved.toChordPro(),
              u"{title: T}\n[A#]Hello [D#]world %{title}\n{start_of_tab}\ne|---0---|\n{end_of_tab}\n"_qs);
    EXPECT_EQ(expanded.toChordPro(), u"{title: T}\n[G]Hello [C]world T\n{start_of_tab}\ne|---0---|\n{end_of_tab}\n"_qs);
}

TEST(ChartStorage, EachDistinctChordTokenIsParsedOnce)
{
    const ChordProSong song = parseChordPro(u"[G]a [Am]b [G]c\n[Am]d [ G]e\n");
    const auto &first = dynamic_cast<const LyricLine &>(*song.sections()[0]->lines()[0]);
    const auto &second = dynamic_cast<const LyricLine &>(*song.sections()[0]->lines()[1]);
    EXPECT_EQ(first.segments()[0].chord(), first.segments()[2].chord());
    EXPECT_EQ(first.segments()[1].chord(), second.segments()[0].chord());
    // " G" is another token: the same chord, kept apart because it was written differently.
    EXPECT_NE(first.segments()[0].chord(), second.segments()[1].chord());
    EXPECT_EQ(*first.segments()[0].chord(), Chord::parse(u"G"));
}

// The first block is sized from the text; a line whose segments need more than any block so far
// and a chart that fills block after block both take blocks of their own. Under the address
// sanitizer a place handed out past a block's end fails here.
TEST(ChartStorage, LinesLargerThanABlockAndManyBlocksKeepEveryText)
{
    QString oneLongLine;
    for (int i = 0; i < 2000; ++i)
        oneLongLine += QStringLiteral("[G]a");
    oneLongLine += u'\n';
    QString manyLines;
    for (int i = 0; i < 3000; ++i)
        manyLines += QStringLiteral("{comment: c%1}\n[Am%1]x [C]y\n").arg(i);
    for (const QString &text : {oneLongLine, manyLines, oneLongLine + manyLines + oneLongLine}) {
        const ChordProSong song = parseChordPro(text);
        EXPECT_EQ(song.toChordPro(), text);
        EXPECT_EQ(song.transpose(1).transpose(-1).toChordPro(), text);
    }
}
