/*
 * Checks how one parsed chart becomes rows with measured heights, wrapped text and baselines. Each
 * case sends ChordPro text through the parser into a `ChartContent`, then asks it by row index for
 * widths, heights and drawings. Rows are numbered after flattening, so a section header takes an
 * index of its own and the first line under it is row 1. Expected sizes are mostly built from the
 * content's own styles plus fixed paddings, which keeps them independent of the installed fonts. A
 * width of 2000 stands for "wide enough not to wrap".
 */
#include "screen_models/chart/chart_content.h"

#include "chart/chordpro/chord_pro_parser.h"

#include "support/qt_printers.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

constexpr double kLyricPx = 20;

// Runs the real parser, so a change in chart syntax can break these cases too. The defaults give
// no capo shift and visible chords; a case passes only what it is about.
ChartContent contentOf(const QString &chart, int capo = 0, int declaredCapo = 0, bool showChords = true)
{
    ChartSource source;
    source.song = parseChordPro(chart);
    source.capo = capo;
    source.declaredCapo = declaredCapo;
    source.showChords = showChords;
    return ChartContent(source, ChartTextStyles::forLyricSize(kLyricPx));
}

// Keeps the drawing order, so the lists can be compared with the chart read from left to right,
// run by run.
QStringList textsOf(const ChartRowDrawing &drawing, ChartTextRole role)
{
    QStringList texts;
    for (const ChartTextPiece &piece : drawing.texts) {
        if (piece.role == role)
            texts << piece.text;
    }
    return texts;
}

// The shift in semitones is the declared capo minus the capo in use. With capo 2 and none declared
// it is -2, so A becomes G and both halves of E7/G# move, giving D7/F#. With 2 and 2 the shift is
// 0, and with 0 and 3 it is +3, so A becomes C. "N.C." names no chord root and stays as it is.
TEST(ChartContent, MovesChordLabelsByTheCapoShift)
{
    const QString chart = QStringLiteral("{sov}\n[A]Hello [E7/G#]world [N.C.]rest\n{eov}\n");
    EXPECT_EQ(textsOf(contentOf(chart, 2, 0).drawRow(1, 2000), ChartTextRole::chord),
              (QStringList{QStringLiteral("G"), QStringLiteral("D7/F#"), QStringLiteral("N.C.")}));
    EXPECT_EQ(textsOf(contentOf(chart, 2, 2).drawRow(1, 2000), ChartTextRole::chord),
              (QStringList{QStringLiteral("A"), QStringLiteral("E7/G#"), QStringLiteral("N.C.")}));
    EXPECT_EQ(textsOf(contentOf(chart, 0, 3).drawRow(1, 2000), ChartTextRole::chord).front(), QStringLiteral("C"))
        << "a declared capo without one in use moves chords up";
}

// Four sections of one line each give header, line, header, line, so the headers stand at the even
// rows. The last label holds blanks only and counts as no label, which is why the kind, BRIDGE,
// appears.
TEST(ChartContent, HeadsSectionsWithTheirLabelOrKindInUpperCase)
{
    const ChartContent content = contentOf(
        QStringLiteral("{sov}\nA\n{eov}\n{soc: Chorus 2}\nB\n{eoc}\n{sog}\nC\n{eog}\n{sob:   }\nD\n{eob}\n"));
    QStringList headers;
    for (int row : {0, 2, 4, 6})
        headers << textsOf(content.drawRow(row, 2000), ChartTextRole::header);
    EXPECT_EQ(headers, (QStringList{QStringLiteral("VERSE"), QStringLiteral("CHORUS 2"), QStringLiteral("GRID"), QStringLiteral("BRIDGE")}));

    const ChartTextStyles &styles = content.styles();
    EXPECT_DOUBLE_EQ(content.heightForWidth(0, 2000), styles.header.lineHeight + 4) << "no gap above the first row";
    // Above a header that is not the first row come 12 pixels that set the section off from the
    // one before; the 4 belong to every header checked here.
    EXPECT_DOUBLE_EQ(content.heightForWidth(2, 2000), 12 + styles.header.lineHeight + 4);
}

// Room for chords is decided line by line: the first row is a chord line plus a lyric line high,
// the second only a lyric line, though both are in one chart.
TEST(ChartContent, DrawsChordsOverLyricsOnlyWhereThereAreChords)
{
    const ChartContent withChords = contentOf(QStringLiteral("[G]Sing it\nno chord here\n"));
    const ChartTextStyles &styles = withChords.styles();
    EXPECT_DOUBLE_EQ(withChords.heightForWidth(0, 2000), styles.chord.lineHeight + styles.lyric.lineHeight);
    EXPECT_DOUBLE_EQ(withChords.heightForWidth(1, 2000), styles.lyric.lineHeight);
    EXPECT_TRUE(withChords.chordsShown());

    // With chords hidden their cuts go too: "Sing " and "it" come back as one piece, not two, and
    // the row loses the height of the chord line.
    const ChartContent hidden = contentOf(QStringLiteral("[G]Sing [C]it\n"), 0, 0, false);
    EXPECT_DOUBLE_EQ(hidden.heightForWidth(0, 2000), styles.lyric.lineHeight);
    EXPECT_EQ(textsOf(hidden.drawRow(0, 2000), ChartTextRole::lyric), QStringList{QStringLiteral("Sing it")});

    const ChartContent none = contentOf(QStringLiteral("Just words\n"));
    EXPECT_FALSE(none.chordsShown());
    EXPECT_DOUBLE_EQ(none.heightForWidth(0, 2000), styles.lyric.lineHeight);
}

// One pixel less than the natural width is enough to push the last segment into a second run,
// which doubles the height. Nothing is squeezed or cut inside a segment.
TEST(ChartContent, WrapsWholeSegmentsIntoRunsStandingOnTheirBottomEdges)
{
    const ChartContent content = contentOf(QStringLiteral("[G]one [C]two [D]three\n"));
    const ChartTextStyles &styles = content.styles();
    const double natural = content.naturalWidth(0);
    const double oneRun = styles.chord.lineHeight + styles.lyric.lineHeight;
    EXPECT_DOUBLE_EQ(content.heightForWidth(0, natural), oneRun);
    EXPECT_DOUBLE_EQ(content.heightForWidth(0, natural - 1), 2 * oneRun);

    const ChartRowDrawing drawing = content.drawRow(0, natural - 1);
    // Pieces come in pairs, chord then lyric, for each segment: G, one, C, two, D, three. Index 4
    // is therefore the third chord and index 5 its lyric, both back at x 0 and one full run lower.
    const ChartTextPiece &third = drawing.texts[4];
    EXPECT_EQ(third.text, QStringLiteral("D"));
    EXPECT_EQ(third.baseline, QPointF(0, oneRun + styles.chord.ascent));
    EXPECT_EQ(drawing.texts[5].baseline, QPointF(0, oneRun + styles.chord.lineHeight + styles.lyric.ascent));
}

// A chord inside a word ("be[C]fore") cuts it into two segments; a run breaks before the word,
// never inside it.
TEST(ChartContent, AWordCutByAChordGoesToTheNextRunWhole)
{
    const ChartContent content = contentOf(QStringLiteral("[G]Oh [A]wait be[C]fore the [D]dawn\n"));
    // Measured from a second chart that holds just the middle segments, so the limit follows the
    // font in use instead of a fixed number.
    const double word = contentOf(QStringLiteral("[A]wait be[C]fore the\n")).naturalWidth(0);
    // Room for the word and its trailing blank, not for "Oh " before it.
    const ChartRowDrawing drawing = content.drawRow(0, word + 10);
    QMap<QString, QPointF> lyrics;
    for (const ChartTextPiece &piece : drawing.texts) {
        // Pieces carry the blanks that separate words, so the keys are trimmed to let the lookups
        // below use plain words.
        if (piece.role == ChartTextRole::lyric)
            lyrics.insert(piece.text.trimmed(), piece.baseline);
    }
    ASSERT_TRUE(lyrics.contains(QStringLiteral("wait be")) && lyrics.contains(QStringLiteral("fore the"))) << lyrics.keys().join(',').toStdString();
    EXPECT_EQ(lyrics[QStringLiteral("wait be")].x(), 0) << "the word starts the second run";
    EXPECT_EQ(lyrics[QStringLiteral("wait be")].y(), lyrics[QStringLiteral("fore the")].y()) << "both halves of \"before\" on one run";
    EXPECT_LT(lyrics[QStringLiteral("Oh")].y(), lyrics[QStringLiteral("wait be")].y());
}

// Am7 has no lyric under it, so the lyric alone would leave no distance to G. The label's own
// width plus one blank sets the start of the next segment, and G directly follows Am7 in the list
// because the empty lyric adds no piece.
TEST(ChartContent, KeepsNeighbouringChordLabelsApart)
{
    const ChartContent content = contentOf(QStringLiteral("[Am7][G]x\n"));
    const ChartRowDrawing drawing = content.drawRow(0, 2000);
    ASSERT_EQ(textsOf(drawing, ChartTextRole::chord), (QStringList{QStringLiteral("Am7"), QStringLiteral("G")}));
    const ChartTextStyle &chord = content.styles().chord;
    EXPECT_DOUBLE_EQ(drawing.texts[1].baseline.x(), chord.width(QStringLiteral("Am7")) + chord.width(QStringLiteral(" ")));
}

// Rows 0 to 2 are the comments, row 3 the blank line and row 4 the whole tab section, since its
// two staff lines share one block.
TEST(ChartContent, MeasuresCommentsBlankLinesAndTabBlocks)
{
    const ChartContent content =
        contentOf(QStringLiteral("{c: plain}\n{cb: boxed}\n{ci: leaning}\n\n{sot: Riff}\ne|--0--|\nB|--1--|\n{eot}\n"));
    const ChartTextStyles &styles = content.styles();
    EXPECT_DOUBLE_EQ(content.naturalWidth(0), styles.comment.width(QStringLiteral("plain")));
    // The box adds 9 pixels on the left and right and 5 above and below, hence 18 in width, 10 in
    // height and a text origin of (9, 5 + ascent).
    EXPECT_DOUBLE_EQ(content.naturalWidth(1), styles.comment.width(QStringLiteral("boxed")) + 18);
    EXPECT_DOUBLE_EQ(content.heightForWidth(1, 2000), styles.comment.lineHeight + 10);
    const ChartRowDrawing boxed = content.drawRow(1, 2000);
    ASSERT_TRUE(boxed.commentBox);
    EXPECT_EQ(boxed.texts.front().baseline, QPointF(9, 5 + styles.comment.ascent));
    EXPECT_EQ(content.drawRow(2, 2000).texts.front().role, ChartTextRole::commentItalic);

    EXPECT_EQ(content.naturalWidth(3), 0);
    EXPECT_EQ(content.heightForWidth(3, 2000), 12);

    // Gives the block only for a tab row; for other rows, such as the blank row 3, the result is
    // null and must be checked before use.
    const TabBlockMetrics *tab = content.tabBlockAt(4);
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->captionText(), QStringLiteral("RIFF"));
    EXPECT_DOUBLE_EQ(content.naturalWidth(4), styles.tab.width(QStringLiteral("e|--0--|")) + 20);
    EXPECT_EQ(content.tabBlockAt(3), nullptr);
}

// A line without chords is one segment, so it has to break inside its text. The pieces keep their
// trailing blanks: joined they give the source line back, and each line after the first must
// follow a blank. The height grows by one lyric line per piece.
TEST(ChartContent, WrapsLongPlainLinesAtWordBoundaries)
{
    const ChartContent content = contentOf(QStringLiteral("one two three four five six seven eight\n"));
    const ChartTextStyles &styles = content.styles();
    const double natural = content.naturalWidth(0);
    EXPECT_DOUBLE_EQ(content.heightForWidth(0, natural), styles.lyric.lineHeight);
    const ChartRowDrawing drawing = content.drawRow(0, natural / 2);
    ASSERT_GE(drawing.texts.size(), 2u);
    QString joined;
    for (const ChartTextPiece &piece : drawing.texts) {
        EXPECT_TRUE(joined.isEmpty() || joined.endsWith(u' ')) << "a line starts at a word";
        joined += piece.text;
    }
    EXPECT_EQ(joined, QStringLiteral("one two three four five six seven eight"));
    EXPECT_DOUBLE_EQ(content.heightForWidth(0, natural / 2), double(drawing.texts.size()) * styles.lyric.lineHeight);
}

} // namespace
