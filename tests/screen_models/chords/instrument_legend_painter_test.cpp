/*
 * Checks the one-line legend that explains a chord diagram, again as a list of drawing primitives.
 * legendPrimitives builds a painter with fixed colours and asks it for the shapes in a box, and
 * textsOf reduces them to their strings in drawing order. Guitar and ukuleles give a single text,
 * while piano and bass give a row of swatches with labels. The last test changes the box to see
 * how such a row scales.
 */
#include "primitive_matchers.h"
#include "screen_models/chords/diagram_painting.h"
#include "screen_models/chords/instrument_legend_painter.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using enum ChordDiagramInstrument;

const ChordDiagramColors kLegendColors{QColor(0x44, 0x44, 0x44), QColor(0xE0, 0x80, 0x20), QColor(0x99, 0x99, 0x99)};
const QColor kPlain(0x90, 0x90, 0x90);
const QColor kEmphasis(0xF0, 0xF0, 0xF0);
// Wide enough for the rows to keep their full size; the height of 16 puts the centre line at 8.
const QSizeF kWide(800, 16);

DiagramPrimitives legendPrimitives(ChordDiagramInstrument instrument, QSizeF box = kWide)
{
    return InstrumentLegendPainter(instrument, kLegendColors, kPlain, kEmphasis).primitives(box);
}

QStringList textsOf(const DiagramPrimitives &drawn)
{
    QStringList texts;
    for (const DiagramText &text : primitivesOf<DiagramText>(drawn))
        texts.append(text.text);
    return texts;
}

TEST(InstrumentLegendPainter, NamesTheTuningOfFrettedInstruments)
{
    const std::vector<std::pair<ChordDiagramInstrument, QString>> names{
        {guitar, "EADGBe - Guitar"}, {ukulele, "GCEA - Ukulele"}, {ukuleleBaritone, "DGBE - Baritone Uke"}};
    for (const auto &[instrument, name] : names) {
        const DiagramPrimitives drawn = legendPrimitives(instrument);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_TRUE(
            nearlyEqual(drawn[0], DiagramText{name, QPointF(0, 8), TextAnchor::leftMiddle, 10.5, 600, 0.4, kEmphasis, std::nullopt}))
            << describe(drawn[0]);
    }
}

TEST(InstrumentLegendPainter, ExplainsThePianoColours)
{
    const DiagramPrimitives drawn = legendPrimitives(piano);
    EXPECT_EQ(textsOf(drawn), QStringList({"chord", "/bass"}));
    const std::vector<DiagramDot> swatches = primitivesOf<DiagramDot>(drawn);
    ASSERT_EQ(swatches.size(), 2u);
    EXPECT_EQ(swatches[0].color, QColor(0x3A43C4));
    EXPECT_EQ(swatches[1].color, QColor(0x00ACC1));
    // The first swatch starts at the left edge, so its label begins after the diameter and the
    // gap: 10.56 + 3 = 13.56.
    EXPECT_NEAR(swatches[0].radius, 5.28, 1e-9);
    // A swatch, 3 of space, then its label.
    EXPECT_NEAR(primitivesOf<DiagramText>(drawn)[0].anchor.x(), 2 * 5.28 + 3, 1e-9);
}

TEST(InstrumentLegendPainter, ExplainsTheBassMarksWithTheDiagramsSizes)
{
    const DiagramPrimitives drawn = legendPrimitives(bass5);
    EXPECT_EQ(textsOf(drawn), QStringList({"BEADG", "root", "5th", "tone", "/bass", "open"}));
    // The tuning comes first and stands out in the emphasis colour; the label after it takes the
    // plain one.
    EXPECT_EQ(primitivesOf<DiagramText>(drawn)[0].color, kEmphasis);
    EXPECT_EQ(primitivesOf<DiagramText>(drawn)[1].color, kPlain);
    QColor faded = kLegendColors.dotColor;
    faded.setAlphaF(0.45);
    const std::vector<DiagramDot> swatches = primitivesOf<DiagramDot>(drawn);
    ASSERT_EQ(swatches.size(), 4u);
    // The radii are 1, 0.75 and 0.55 times 5.28 for root, fifth and other tones, and the bass
    // returns to full size in its own colour.
    const std::vector<std::pair<double, QColor>> expected{
        {5.28, kLegendColors.dotColor}, {3.96, kLegendColors.dotColor}, {2.904, faded}, {5.28, QColor(0x00ACC1)}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(swatches[i].radius, expected[i].first, 1e-9) << i;
        EXPECT_EQ(swatches[i].color, expected[i].second) << i;
        EXPECT_NEAR(swatches[i].center.y(), 8, 1e-9) << i;
    }
    const std::vector<DiagramRing> open = primitivesOf<DiagramRing>(drawn);
    ASSERT_EQ(open.size(), 1u);
    // A ring's stroke straddles its radius, so the outer edge lies half a stroke further out.
    EXPECT_NEAR(open[0].radius + open[0].width / 2, 2.6, 1e-9);
    EXPECT_EQ(open[0].color, kPlain);
    EXPECT_EQ(textsOf(legendPrimitives(bass4)).front(), "EADG");
    EXPECT_EQ(textsOf(legendPrimitives(bass6)).front(), "BEADGC");
}

TEST(InstrumentLegendPainter, ScalesDownToFitButNeverUp)
{
    // The side panel leaves 213 for the legend; the bass row is wider than that.
    const DiagramPrimitives narrow = legendPrimitives(bass6, QSizeF(150, 16));
    // Takes the right edge of the measured text boxes, not the anchors, because a label extends
    // beyond its anchor.
    double right = 0;
    for (const DiagramText &text : primitivesOf<DiagramText>(narrow))
        right = std::max(right, diagramTextBox(text).right());
    EXPECT_LE(right, 150.0);
    // A smaller swatch shows that the row was scaled as a whole and not merely cut off at the
    // edge.
    EXPECT_LT(primitivesOf<DiagramDot>(narrow)[0].radius, 5.28);
    // Scaled rows stay on the box's centre line.
    EXPECT_NEAR(primitivesOf<DiagramDot>(narrow)[0].center.y(), 8, 1e-9);

    // Neither the spare width nor the height of 40 may enlarge the swatch beyond its normal
    // radius.
    EXPECT_NEAR(primitivesOf<DiagramDot>(legendPrimitives(bass6, QSizeF(2000, 40)))[0].radius, 5.28, 1e-9);
}

} // namespace
