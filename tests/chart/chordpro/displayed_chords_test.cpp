/*
 * Checks which chords of a parsed chart are listed, in what order and after what shift. A helper
 * parses the chart, passes on the two capo values and returns the chord texts, so the tests
 * compare plain string lists.
 */
#include "chart/chordpro/chord_pro_parser.h"
#include "chart/chordpro/displayed_chords.h"
#include "support/qt_printers.h"
#include <gtest/gtest.h>

namespace {

QStringList displayed(const char *chart, int capo = 0, int declaredCapo = 0)
{
    QStringList texts;
    for (const Chord &chord : uniqueDisplayedChords(parseChordPro(QString::fromUtf8(chart)), capo, declaredCapo))
        texts.append(chord.text());
    return texts;
}

TEST(DisplayedChords, ListsEachChordOnceInChartOrder)
{
    const char *chart = "{title: Song}\n"
                        "{key: G}\n"
                        "{start_of_verse}\n"
                        "[G]Hello [C]there [C/E]world\n"
                        "{comment: [D] is not played}\n"
                        "[Am7]again [Amin7]and [G]again\n"
                        "{end_of_verse}\n"
                        "{start_of_chorus}\n"
                        "[D]Chorus [C]line [N.C.]\n"
                        "{end_of_chorus}\n";
    // Repeated G and C are dropped, while Am7 and Amin7 both stay because they are written
    // differently. D comes last: the one in the comment doesn't count, the one in the chorus does.
    EXPECT_EQ(displayed(chart), (QStringList{"G", "C", "C/E", "Am7", "Amin7", "D"}));
}

TEST(DisplayedChords, MovesByTheDifferenceOfTheCapos)
{
    const char *chart = "[C]One [G/B]two [Bb]three\n";
    // The shift is the declared capo minus the capo: 2 and 0 move C down two semitones to A#, 0
    // and 3 move it up three to D#, and equal values cancel out.
    EXPECT_EQ(displayed(chart, 2, 0), (QStringList{"A#", "F/A", "Ab"}));
    EXPECT_EQ(displayed(chart, 0, 3), (QStringList{"D#", "A#/D", "Db"}));
    EXPECT_EQ(displayed(chart, 3, 3), (QStringList{"C", "G/B", "Bb"}));
    // The key is the chord as written: two spellings of one pitch are two entries.
    EXPECT_EQ(displayed("[C#]a [Db]b\n", 0, 0), (QStringList{"C#", "Db"}));
}

TEST(DisplayedChords, LeavesOutRawTextAndTabChords)
{
    EXPECT_EQ(displayed("[N.C.]Silence [x]here\n"), QStringList{});
    EXPECT_EQ(displayed(""), QStringList{});
    EXPECT_EQ(displayed("{start_of_tab}\n[G]e|---3---\n{end_of_tab}\n[A]sung\n"), QStringList{"A"});
}

} // namespace
