/*
 * Follows a chord from its parsed text through resolveChordTileDiagram to a painted tile, for the
 * instruments in kChordDiagramInstruments. The resolver returns the voicing type that suits the
 * instrument, or nothing when the chord has no diagram. tilePrimitives picks the painter that goes
 * with that result, and the last test sends twelve roots times the canonical qualities through the
 * whole path.
 */
#include "chart/chords/chord_quality.h"
#include "chart/chords/pitch_class.h"
#include "screen_models/chords/bass_diagram_painter.h"
#include "screen_models/chords/chord_tile_diagram.h"
#include "screen_models/chords/diagram_painting.h"
#include "screen_models/chords/fretted_diagram_painter.h"
#include "screen_models/chords/no_diagram_painter.h"
#include "screen_models/chords/piano_diagram_painter.h"
#include "support/qt_printers.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using enum ChordDiagramInstrument;

const ChordDiagramColors kTileColors{QColor(0x44, 0x44, 0x44), QColor(0xE0, 0x80, 0x20), QColor(0x99, 0x99, 0x99)};

// Gives a tile's primitives whether or not the chord was resolved: an empty optional leads to the
// "no diagram" painter, a voicing to the painter of its type.
DiagramPrimitives tilePrimitives(const std::optional<ChordTileDiagram> &diagram, ChordDiagramInstrument instrument)
{
    const QSizeF size(chordTileDiagramSize(instrument));
    if (!diagram)
        return NoDiagramPainter::forInstrument(instrument, kTileColors).primitives(size);
    // The branches are chosen at compile time by the voicing's type. The last one takes what is
    // left, the piano layout, so a new type in the variant needs a branch of its own before it.
    return std::visit(
        [&](const auto &voicing) {
            using Voicing = std::decay_t<decltype(voicing)>;
            if constexpr (std::is_same_v<Voicing, GuitarShape>)
                return FrettedDiagramPainter::guitar(voicing, kTileColors).primitives(size);
            else if constexpr (std::is_same_v<Voicing, UkuleleShape>)
                return FrettedDiagramPainter::ukulele(voicing, kTileColors).primitives(size);
            else if constexpr (std::is_same_v<Voicing, BassLayout>)
                return BassDiagramPainter(voicing, kTileColors).primitives(size);
            else
                return PianoDiagramPainter(voicing).primitives(size);
        },
        *diagram);
}

// Every primitive stays inside the tile, so nothing is cut at its edges.
bool insideTile(const DiagramPrimitives &drawn, QSizeF size)
{
    // Up to 2 beyond each edge is accepted. Dots are tested with their full radius and lines by
    // their two ends; other kinds of primitive are not looked at.
    const QRectF tile = QRectF(QPointF(), size).adjusted(-2, -2, 2, 2);
    for (const DiagramPrimitive &primitive : drawn) {
        if (const auto *dot = std::get_if<DiagramDot>(&primitive);
            dot && !tile.contains(QRectF(dot->center - QPointF(dot->radius, dot->radius), QSizeF(2 * dot->radius, 2 * dot->radius))))
            return false;
        if (const auto *line = std::get_if<DiagramLine>(&primitive); line && !(tile.contains(line->from) && tile.contains(line->to)))
            return false;
    }
    return true;
}

TEST(ChordTileDiagram, PicksTheTileSizeByInstrument)
{
    for (ChordDiagramInstrument instrument : kChordDiagramInstruments) {
        // Ukuleles have four strings and get a narrower tile of the same height.
        const bool ukuleles = instrument == ukulele || instrument == ukuleleBaritone;
        EXPECT_EQ(chordTileDiagramSize(instrument), ukuleles ? QSize(62, 78) : QSize(84, 78));
    }
}

TEST(ChordTileDiagram, ResolvesTheVoicingOfEachInstrument)
{
    const Chord c = Chord::parse(u"C");
    EXPECT_TRUE(std::holds_alternative<GuitarShape>(*resolveChordTileDiagram(c, guitar)));
    EXPECT_TRUE(std::holds_alternative<PianoLayout>(*resolveChordTileDiagram(c, piano)));
    EXPECT_EQ(std::get<BassLayout>(*resolveChordTileDiagram(c, bass4)).tuning(), (std::vector<int>{4, 9, 2, 7}));
    EXPECT_EQ(std::get<BassLayout>(*resolveChordTileDiagram(c, bass5)).tuning().size(), 5u);
    EXPECT_EQ(std::get<BassLayout>(*resolveChordTileDiagram(c, bass6)).tuning().size(), 6u);
    // Pitch classes in string order: 7, 0, 4, 9 is G, C, E, A, and the baritone's 2, 7, 11, 4 is
    // D, G, B, E.
    EXPECT_EQ(std::get<UkuleleShape>(*resolveChordTileDiagram(c, ukulele)).tuning(), (UkuleleTuning{7, 0, 4, 9}));
    EXPECT_EQ(std::get<UkuleleShape>(*resolveChordTileDiagram(c, ukuleleBaritone)).tuning(), (UkuleleTuning{2, 7, 11, 4}));
    for (ChordDiagramInstrument instrument : kChordDiagramInstruments) {
        // A "no chord" symbol and a quality that cannot be understood both resolve to nothing on
        // every instrument, instead of to a guessed shape.
        EXPECT_EQ(resolveChordTileDiagram(Chord::parse(u"N.C."), instrument), std::nullopt);
        EXPECT_EQ(resolveChordTileDiagram(Chord::parse(u"Cxyz"), instrument), std::nullopt);
    }
}

TEST(ChordTileDiagram, PaintsEveryQualityOnEveryRootOnEveryInstrument)
{
    // One canvas of the larger tile size serves all instruments, since the 62-wide ukulele tile
    // fits in it.
    QImage canvas(84, 78, QImage::Format_ARGB32_Premultiplied);
    for (ChordDiagramInstrument instrument : kChordDiagramInstruments) {
        int drawn = 0;
        for (int root = 0; root < 12; ++root) {
            for (const QString &quality : canonicalQualities()) {
                const Chord chord = Chord::parse(pitchClassName(root) + quality);
                const std::optional<ChordTileDiagram> diagram = resolveChordTileDiagram(chord, instrument);
                // The bool adds 1 for a chord that has a diagram, which makes drawn the count for
                // this instrument.
                drawn += diagram.has_value();
                const DiagramPrimitives primitives = tilePrimitives(diagram, instrument);
                ASSERT_FALSE(primitives.empty()) << chord.text().toStdString();
                EXPECT_TRUE(insideTile(primitives, QSizeF(chordTileDiagramSize(instrument)))) << chord.text().toStdString();
                canvas.fill(Qt::transparent);
                // The painter lives for one pass of the loop, so it has let go of the canvas
                // before the next chord clears it. No pixels are compared; painting only has to
                // run through.
                QPainter painter(&canvas);
                paintDiagram(painter, primitives);
            }
        }
        // Most chords have a diagram on every instrument; the rest get the "no diagram" tile.
        EXPECT_GT(drawn, 12 * 20) << static_cast<int>(instrument);
    }
}

} // namespace
