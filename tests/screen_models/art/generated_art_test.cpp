/*
 * Checks the generated artwork at two levels. The first tests call the functions that turn a name
 * into a hash, a motif, a gradient direction and three colours, and compare the results with
 * literal values. The later ones go through GeneratedArtPixmaps, which takes a name, a logical
 * size and a device pixel ratio, and compare its pictures pixel by pixel with pictures made
 * another way. The theme hues are state held by that store, so a change to them has to show in the
 * next picture asked for.
 */
#include "screen_models/art/generated_art.h"
#include "screen_models/art/generated_art_pixmaps.h"
#include "screen_models/art/motif_drawing.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

// Fixed for good: a name must give the same picture on every run and device.
TEST(GeneratedArt, NamesGiveFixedMotifsDirectionsAndColours)
{
    // The expected values are literals, not recomputed here, so a change to the hash or to how its
    // bits are used fails instead of quietly giving existing names new art.
    struct Case {
        QString name;
        quint32 hash;
        GeneratedArtMotif motif;
        GradientDirection direction;
        double baseHue; // with a primary hue of 210 and a secondary hue of 30
        // The expected accents lie 35% of the way along the shortest turn from the shifted base
        // hue to the secondary hue: from 217 to 30 is +173 degrees, and 217 + 0.35 * 173 = 277.55.
        double accentHue;
        // Added to the first and the last stop alike: a lift of 0.024 expects lightness 0.174 and
        // 0.444.
        double lightnessLift;
    };
    const std::vector<Case> cases = {
        {"Wonderwall|Oasis", 3861914591u, GeneratedArtMotif::squares, {{0, 0}, {1, 1}}, 217, 277.55, 0.024},
        {"Hallelujah|Leonard Cohen", 181469507u, GeneratedArtMotif::triangle, {{0, 0}, {1, 0.5}}, 220, 279.5, 0.048},
        {"Friday set", 3625639886u, GeneratedArtMotif::dotCluster, {{0.5, 0}, {0.5, 1}}, 217, 277.55, 0.0},
        {QString::fromUtf8("Se\xc3\xb1orita|"), 2909790392u, GeneratedArtMotif::wave, {{0, 0}, {1, 0.5}}, 211, 273.65, 0.012},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(stableNameHash(c.name), c.hash) << c.name.toStdString();
        EXPECT_EQ(motifFor(c.name), c.motif) << c.name.toStdString();
        EXPECT_EQ(gradientDirectionFor(c.name), c.direction) << c.name.toStdString();
        const std::array<QColor, 3> colors = gradientColorsFor(c.name, 30, 210);
        EXPECT_NEAR(hueOf(colors[0]), c.baseHue, 0.5) << c.name.toStdString();
        EXPECT_NEAR(hueOf(colors[1]), c.baseHue, 0.5) << c.name.toStdString();
        EXPECT_NEAR(hueOf(colors[2]), c.accentHue, 0.5) << c.name.toStdString();
        EXPECT_NEAR(colors[0].lightnessF(), 0.15 + c.lightnessLift, 0.005) << c.name.toStdString();
        EXPECT_NEAR(colors[2].lightnessF(), 0.42 + c.lightnessLift, 0.005) << c.name.toStdString();
        for (const QColor &color : colors)
            EXPECT_EQ(color.alpha(), 255);
    }
}

// The last check relies on the +7 degrees that this name adds to the primary hue: 359 + 7 = 366,
// which has to come out as about 6.
TEST(GeneratedArt, HueStepTakesTheShortestTurnAndColoursWrapTheHue)
{
    struct Case {
        double from;
        double to;
        double step;
    };
    // A half turn counts as +180 in both directions. Beyond that the sign flips: 90 to 271 is 181
    // degrees upwards, so the step is 179 downwards.
    const std::vector<Case> cases = {{0, 180, 180}, {180, 0, 180}, {10, 350, -20}, {350, 10, 20}, {0, 0, 0}, {90, 271, -179}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(hueStep(c.from, c.to), c.step) << c.from << " to " << c.to;

    // Hues outside 0 to 360 are valid input: -30 becomes 330, and 725 is two full turns plus 5.
    EXPECT_NEAR(hueOf(hslColor(-30, 0.5, 0.5)), 330, 0.5);
    EXPECT_NEAR(hueOf(hslColor(725, 0.5, 0.5)), 5, 0.5);
    // A primary hue near 360 shifted upwards wraps below 360.
    EXPECT_LT(hueOf(gradientColorsFor(QStringLiteral("Wonderwall|Oasis"), 0, 359)[0]), 10);
}

// Marks may run over the edge of the picture; the test asks that each bounding box overlaps it,
// not that it lies inside.
TEST(GeneratedArt, EveryMotifStaysNearItsPictureAndHasItsMarks)
{
    const QSizeF size(100, 100);
    struct Case {
        GeneratedArtMotif motif;
        std::size_t marks;
    };
    const std::vector<Case> cases = {
        {GeneratedArtMotif::rings, 3}, {GeneratedArtMotif::arc, 2},     {GeneratedArtMotif::chevron, 2},
        {GeneratedArtMotif::dotCluster, 9}, {GeneratedArtMotif::band, 2}, {GeneratedArtMotif::triangle, 1},
        {GeneratedArtMotif::squares, 2}, {GeneratedArtMotif::wave, 2},
    };
    for (const Case &c : cases) {
        const std::vector<MotifPrimitive> marks = motifPrimitives(c.motif, size);
        EXPECT_EQ(marks.size(), c.marks) << static_cast<int>(c.motif);
        for (const MotifPrimitive &mark : marks)
            EXPECT_TRUE(mark.path.boundingRect().intersects(QRectF(QPointF(0, 0), size))) << static_cast<int>(c.motif);
    }
    // The arcs are the upper halves: nothing of them lies below their centre line.
    for (const MotifPrimitive &arc : motifPrimitives(GeneratedArtMotif::arc, size))
        EXPECT_LE(arc.path.boundingRect().bottom(), 88.01);
}

TEST(GeneratedArtPixmaps, ThePictureFollowsTheThemeHuesAndIsKeptPerSize)
{
    GeneratedArtPixmaps pixmaps(ArtHues{210, 30});
    const QString name = QStringLiteral("Wonderwall|Oasis");
    const QImage blue = pixmaps.pixmapFor(name, 40, 2).toImage();
    EXPECT_EQ(blue.size(), QSize(80, 80));
    EXPECT_EQ(pixmaps.pixmapFor(name, 40, 2).toImage(), blue);
    EXPECT_EQ(pixmaps.pixmapFor(name, 40, 1).toImage().size(), QSize(40, 40));

    int heard = 0;
    const Subscription subscription = pixmaps.hues().subscribe([&](const ArtHues &) { ++heard; });
    pixmaps.hues().set(ArtHues{20, 120});
    // Exactly one call for one set: subscribing must not report the current hues by itself, or
    // this would be 2.
    EXPECT_EQ(heard, 1);
    const QImage red = pixmaps.pixmapFor(name, 40, 2).toImage();
    EXPECT_NE(red, blue);
    // The name shifts the new primary hue of 20 by 7, hence 27. The tolerance is wide because
    // 8-bit channels hold the hue of so dark a colour only coarsely.
    EXPECT_NEAR(hueOf(red.pixelColor(0, 0)), 27, 3); // the darkest stop, in the top-left corner
}

// The motif's marks are painted once per motif and laid over each name's gradient: the picture
// must look as if they were painted right onto it, at every size and pixel ratio.
TEST(GeneratedArtPixmaps, ASharedMotifLayerGivesThePictureOfMarksPaintedDirectly)
{
    struct Case {
        QString name;
        int size;
        double devicePixelRatio;
    };
    const std::vector<Case> cases = {
        {"Wonderwall|Oasis", 40, 1},         {"Hallelujah|Leonard Cohen", 64, 2}, {"Friday set", 123, 1.5},
        {QString::fromUtf8("Se\xc3\xb1orita|"), 240, 1}, {"Wonderwall|Oasis", 241, 1},
    };
    GeneratedArtPixmaps pixmaps(ArtHues{210, 30});
    for (const Case &c : cases) {
        // Rounds the way the store is expected to: 123 at 1.5 is 184.5, which gives 185 device
        // pixels.
        const int side = static_cast<int>(std::lround(c.size * c.devicePixelRatio));
        QImage direct(side, side, QImage::Format_ARGB32_Premultiplied);
        // Set before painting starts, so that the painter works in logical units and the same
        // c.size fits every ratio.
        direct.setDevicePixelRatio(c.devicePixelRatio);
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&direct);
            paintGeneratedGradient(painter, c.name, QSizeF(c.size, c.size), 210, 30);
            paintMotif(painter, motifFor(c.name), QSizeF(c.size, c.size));
        }
        const QImage layered = pixmaps.pixmapFor(c.name, c.size, c.devicePixelRatio).toImage().convertToFormat(direct.format());
        // Fatal on a mismatch, because the loops below use one side length to read both images.
        ASSERT_EQ(layered.size(), direct.size()) << c.name.toStdString();
        int worst = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const QRgb a = direct.pixel(x, y);
                const QRgb b = layered.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        }
        // Blending the marks through a separate layer rounds differently from painting them
        // directly, so each colour channel may be off by 2 of 255.
        EXPECT_LE(worst, 2) << c.name.toStdString() << " at " << c.size << " x " << c.devicePixelRatio;
    }
}

// Pictures expected by new views are painted together, side by side: each must be the picture
// painted on its own.
TEST(GeneratedArtPixmaps, PicturesPaintedTogetherAreThePicturesPaintedAlone)
{
    // The band part repeats every 7 names, but the song number keeps all 40 names distinct.
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names << QStringLiteral("Song %1|Band %2").arg(i).arg(i % 7);
    GeneratedArtPixmaps together(ArtHues{210, 30});
    for (const QString &name : names)
        together.expect(name, 96, 1.5);
    // Expecting a name twice must do no harm to the batch.
    together.expect(names.first(), 96, 1.5);
    std::vector<QImage> batch;
    for (const QString &name : names)
        batch.push_back(together.pixmapFor(name, 96, 1.5).toImage());
    for (std::size_t i = 0; i < batch.size(); ++i) {
        // A new store for each name, so its picture cannot come from a batch. Here the images must
        // match exactly, with no rounding allowance.
        GeneratedArtPixmaps alone(ArtHues{210, 30});
        EXPECT_EQ(batch[i], alone.pixmapFor(names[int(i)], 96, 1.5).toImage()) << names[int(i)].toStdString();
    }
}
