/*
 * Tests what the diagram painters share: placing text boxes, scaling lists of primitives and
 * drawing them with a QPainter, and also the tile shown when a chord has no diagram. Text
 * positions are compared by anchors and edges, not by fixed widths, because the measured width
 * depends on the font in use. Scaling is checked on one primitive of each kind in the list, and
 * drawing through a pixel of a small image.
 */
#include "primitive_matchers.h"
#include "screen_models/chords/diagram_painting.h"
#include "screen_models/chords/no_diagram_painter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

const QColor kPaintInk(0x10, 0x20, 0x30);

// Keeps the label and its style the same, so that only the anchor, the placement and the optional
// box width vary between checks.
DiagramText textAt(QPointF anchor, TextAnchor placement, std::optional<double> keepInside = std::nullopt)
{
    return {QStringLiteral("5fr"), anchor, placement, 11, 600, 0, kPaintInk, keepInside};
}

TEST(DiagramPainting, PlacesTextByItsAnchor)
{
    // leftMiddle puts the box's left edge on the anchor's x and its vertical centre on the
    // anchor's y.
    const QRectF left = diagramTextBox(textAt(QPointF(64, 19.25), TextAnchor::leftMiddle));
    EXPECT_NEAR(left.left(), 64, 1e-9);
    EXPECT_NEAR(left.center().y(), 19.25, 1e-9);
    EXPECT_GT(left.width(), 10);

    const QRectF centred = diagramTextBox(textAt(QPointF(42, 39), TextAnchor::centerMiddle));
    EXPECT_NEAR(centred.center().x(), 42, 1e-9);
    EXPECT_NEAR(centred.center().y(), 39, 1e-9);

    // The baseline sits on the anchor: the box's top is one ascent above it.
    const QRectF baseline = diagramTextBox(textAt(QPointF(42, 30), TextAnchor::centerBaseline));
    // The box reaches to both sides of the baseline at y = 30, with room above for the ascent and
    // below for the descent.
    EXPECT_LT(baseline.top(), 30);
    EXPECT_GT(baseline.bottom(), 30);

    // Text kept inside a box stops at its edges.
    EXPECT_NEAR(diagramTextBox(textAt(QPointF(0, 10), TextAnchor::centerBaseline, 20.0)).left(), 0, 1e-9);
    // The allowed range runs from 0 to 20. Centred on 20, half of the text would stick out, so the
    // box moves left until its right edge is at 20.
    const QRectF pushedLeft = diagramTextBox(textAt(QPointF(20, 10), TextAnchor::centerBaseline, 20.0));
    EXPECT_NEAR(pushedLeft.right(), 20, 1e-9);
}

TEST(DiagramPainting, ScalesAndMovesEveryPrimitive)
{
    // Points are multiplied by 2 and then moved by 10 across, so (1, 2) becomes (2 + 10, 4) = (12,
    // 4).
    const DiagramPrimitives scaled = scaledPrimitives(
        {DiagramLine{QPointF(1, 2), QPointF(3, 4), 1, kPaintInk, Qt::RoundCap}, DiagramDot{QPointF(1, 1), 2, kPaintInk},
         DiagramRing{QPointF(1, 1), 2, 1, kPaintInk}, DiagramCross{QPointF(1, 1), QPointF(1, 2), 1, kPaintInk},
         DiagramRect{QRectF(1, 1, 2, 3), 1, 2, kPaintInk, std::nullopt, 1}, DiagramArc{QPointF(1, 1), 2, 0.5, 1, 1, kPaintInk},
         DiagramText{"B", QPointF(1, 1), TextAnchor::centerBaseline, 10, 700, 0.5, kPaintInk, 10.0}},
        2, QPointF(10, 0));
    // Lengths are scaled but not moved: the cross's extent (1, 2) becomes (2, 4), and the text's
    // box width 10 becomes 20. The arc's angles and the font weight are not lengths and stay as
    // they were.
    EXPECT_TRUE(primitivesMatch(
        scaled, {DiagramLine{QPointF(12, 4), QPointF(16, 8), 2, kPaintInk, Qt::RoundCap}, DiagramDot{QPointF(12, 2), 4, kPaintInk},
                 DiagramRing{QPointF(12, 2), 4, 2, kPaintInk}, DiagramCross{QPointF(12, 2), QPointF(2, 4), 2, kPaintInk},
                 DiagramRect{QRectF(12, 2, 4, 6), 2, 4, kPaintInk, std::nullopt, 2}, DiagramArc{QPointF(12, 2), 4, 0.5, 1, 2, kPaintInk},
                 DiagramText{"B", QPointF(12, 2), TextAnchor::centerBaseline, 20, 700, 1, kPaintInk, 20.0}}));
}

TEST(DiagramPainting, DrawsEveryKindOfPrimitive)
{
    QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    paintDiagram(painter, {DiagramLine{QPointF(0, 0), QPointF(40, 0), 2, kPaintInk, Qt::SquareCap},
                           DiagramRect{QRectF(2, 2, 10, 30), 0, 2, Qt::white, kPaintInk, 1},
                           DiagramArc{QPointF(20, 20), 8, 3.17, 5.24, 1, kPaintInk},
                           DiagramText{"fr", QPointF(30, 30), TextAnchor::leftMiddle, 11, 600, 0, kPaintInk, std::nullopt}});
    // Painting is ended before the image is read.
    painter.end();
    // The line across the top was drawn.
    EXPECT_NE(canvas.pixelColor(20, 0), QColor(Qt::white));
}

TEST(NoDiagramPainter, FramesItsTextInsideTheTile)
{
    // Default colours of the piano diagram, used at the end to show that the piano's tile takes
    // its colours from there.
    const PianoDiagramColors palette;
    for (const QSizeF size : {QSizeF(84, 78), QSizeF(62, 78)}) {
        const DiagramPrimitives drawn =
            NoDiagramPainter::forInstrument(ChordDiagramInstrument::guitar, {Qt::gray, Qt::blue, Qt::darkGray}).primitives(size);
        const std::vector<DiagramRect> frames = primitivesOf<DiagramRect>(drawn);
        ASSERT_EQ(frames.size(), 1u);
        // The border is 1 wide, so an inset of 0.5 makes it fill the outermost pixel row exactly:
        // on an 84-wide tile the frame runs from 0.5 to 83.5.
        EXPECT_TRUE(nearlyEqual(DiagramPrimitive(frames[0]), DiagramRect{QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 3.5, 3.5,
                                                                         std::nullopt, QColor(Qt::gray), 1}));
        QStringList words;
        // The message may be split over several texts to fit the narrow tile. Joining them with
        // spaces checks the wording without fixing where the lines break.
        for (const DiagramText &text : primitivesOf<DiagramText>(drawn)) {
            const QRectF box = diagramTextBox(text);
            EXPECT_GE(box.left(), 1) << size.width();
            EXPECT_LE(box.right(), size.width() - 1) << size.width();
            EXPECT_EQ(text.color, QColor(Qt::darkGray));
            words.append(text.text);
        }
        EXPECT_EQ(words.join(' '), "no diagram");
    }
    const DiagramPrimitives piano =
        NoDiagramPainter::forInstrument(ChordDiagramInstrument::piano, {Qt::gray, Qt::blue, Qt::darkGray}).primitives(QSizeF(84, 78));
    // The grey and blue passed in are ignored for the piano, whose frame and text use the key
    // colours.
    EXPECT_EQ(*primitivesOf<DiagramRect>(piano)[0].border, palette.whiteKeyBorder);
    EXPECT_EQ(primitivesOf<DiagramText>(piano)[0].color, palette.blackKey);
}

} // namespace
