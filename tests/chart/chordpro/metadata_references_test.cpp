/*
 * Checks how %{name} references in lyrics and comments are replaced by values from the chart or by
 * the artist, key, tempo and title passed in. Charts are parsed, expanded and written back, so
 * expected texts show the writer's spelling, such as "comment" for "c". Tabs and directive values
 * must come through unexpanded.
 */
#include "chart/chordpro/chord_pro_parser.h"
#include "chart/chordpro/metadata_references.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// The defaults stand for the song's own values; a chart that declares a key overrides the one
// given here.
QString expand(const QString &chart, const std::optional<QString> &key = QStringLiteral("E"),
               std::optional<int> tempo = 96)
{
    return expandMetadataReferences(parseChordPro(chart), QStringLiteral("Band"), key, tempo, QStringLiteral("Blue"))
        .toChordPro();
}

} // namespace

TEST(MetadataReferences, ExpandsLyricsAndComments)
{
    struct Case {
        const char *chart;
        const char *expected;
    };
    // Names ignore case and may be aliases, as "t" for the title. An unknown name such as
    // "nothing" expands to nothing, while a malformed or unclosed reference, or one split by a
    // chord, stays as text. In "%%{title}" only the second percent sign belongs to the reference.
    const Case cases[] = {
        {"{comment: %{title} in %{KEY}}\n", "{comment: Blue in E}\n"},
        {"{key: F}\n{comment: %{title} in %{KEY}}\n", "{key: F}\n{comment: Blue in F}\n"},
        {"%{t} by %{artist} at %{tempo}\n", "Blue by Band at 96\n"},
        {"[G]%{nothing}x %{1x} %{title\n", "[G]x %{1x} %{title\n"},
        {"{meta: band_name The Trio}\n{capo: 2}\nCapo %{capo}, %{band_name}\n", "{meta: band_name The Trio}\n{capo: 2}\nCapo 2, The Trio\n"},
        {"%{ti[G]tle}\n", "%{ti[G]tle}\n"},
        {"%%{title}\n", "%Blue\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(expand(QString::fromUtf8(c.chart)), QString::fromUtf8(c.expected)) << c.chart;
}

TEST(MetadataReferences, ValuesAreNotExpandedAgain)
{
    // The title's value looks like a reference itself. Expanding in a single pass leaves it
    // standing, where repeated passes would never finish.
    EXPECT_EQ(expandMetadataReferences(parseChordPro(u"%{title}\n"), QString(), std::nullopt, std::nullopt,
                                       QStringLiteral("%{title}"))
                  .toChordPro(),
              QStringLiteral("%{title}\n"));
}

TEST(MetadataReferences, TabsAndDirectiveValuesKeepTheirReferences)
{
    const QString chart = QStringLiteral("{subtitle: %{title}}\n{sot}\n%{title}\n{eot}\n{c: %{title}}\n");
    EXPECT_EQ(expand(chart), QStringLiteral("{subtitle: %{title}}\n{start_of_tab}\n%{title}\n{end_of_tab}\n{comment: Blue}\n"));
}

TEST(MetadataReferences, AChartWithoutReferencesIsReturnedAsItIs)
{
    const ChordProSong song = parseChordPro(u"{title: X}\n[G]Hello\n{sot}\n%{title}\n{eot}\n");
    const ChordProSong same = expandMetadataReferences(song, QStringLiteral("A"), QStringLiteral("G"), 1, QStringLiteral("T"));
    ASSERT_EQ(same.items().size(), song.items().size());
    // Addresses are compared, not contents: with nothing to expand, the result must share its
    // items with the source. The reference inside the tab doesn't count as one.
    for (qsizetype i = 0; i < song.items().size(); ++i)
        EXPECT_EQ(same.items()[i].get(), song.items()[i].get());
}
