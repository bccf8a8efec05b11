// Draws the sample and tour song covers: a colour field, a shape and the title.
//
//   stagequire_sample_art <repository root>

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cstdio>

namespace {

enum class Shape { sun, waves, rings, diamond, arch, bars, notes };

// One image to draw. The path is relative to the repository root, the title and caption are UTF-8,
// and the hue in degrees, 0 to 359, is the one value the cover's colours are derived from.
struct Cover {
    const char *path;
    const char *title;
    const char *caption;
    int hue;
    Shape shape;
};

// Width and height of a cover in pixels. Most positions below are fractions of it, but the shape
// sizes are plain pixels, so changing it alone would alter the proportions.
constexpr int side = 512;

const Cover covers[] = {
    {"assets/samples/art/amazing_grace.png", "Amazing Grace", "Traditional", 38, Shape::sun},
    {"assets/samples/art/greensleeves.png", "Greensleeves", "Traditional", 130, Shape::arch},
    {"assets/samples/art/home_on_the_range.png", "Home on the Range", "Traditional", 24, Shape::waves},
    {"assets/samples/art/oh_my_darling_clementine.png", "Clementine", "Traditional", 205, Shape::waves},
    {"assets/samples/art/when_the_saints_go_marching_in.png", "When the Saints", "Traditional", 275, Shape::bars},
    {"assets/samples/art/wildwood_flower.png", "Wildwood Flower", "Traditional", 330, Shape::rings},
    {"assets/samples/art/chordpro_tour.png", "ChordPro Tour", "StageQuire", 190, Shape::notes},
    {"assets/samples/tour/art/tour_1_autoscroll.png", "Auto-scroll", "Tour 1", 200, Shape::bars},
    {"assets/samples/tour/art/tour_2_hide_chords.png", "Hide Chords", "Tour 2", 160, Shape::diamond},
    {"assets/samples/tour/art/tour_3_performance_mode.png", "Performance Mode", "Tour 3", 0, Shape::sun},
    {"assets/samples/tour/art/tour_4_font_sizing.png", "Font Sizing", "Tour 4", 50, Shape::rings},
    {"assets/samples/tour/art/tour_5_chord_diagrams.png", "Chord Diagrams", "Tour 5", 100, Shape::notes},
    {"assets/samples/tour/art/tour_6_transpose_and_capo.png", "Transpose & Capo", "Tour 6", 250, Shape::arch},
    {"assets/samples/tour/art/tour_7_youtube_video.png", "YouTube Video", "Tour 7", 355, Shape::diamond},
    {"assets/samples/tour/art/tour_8_spotify_and_audio.png", "Spotify & Audio", "Tour 8", 140, Shape::waves},
    {"assets/samples/tour/art/chordpro_1_chords_and_lyrics.png", "Chords & Lyrics", "ChordPro 1", 215, Shape::notes},
    {"assets/samples/tour/art/chordpro_2_sections.png", "Sections", "ChordPro 2", 230, Shape::bars},
    {"assets/samples/tour/art/chordpro_3_comments.png", "Comments", "ChordPro 3", 245, Shape::diamond},
    {"assets/samples/tour/art/chordpro_4_tab_blocks.png", "Tab Blocks", "ChordPro 4", 260, Shape::waves},
    {"assets/samples/tour/art/chordpro_5_song_details.png", "Song Details", "ChordPro 5", 275, Shape::rings},
    {"assets/samples/tour/art/chordpro_6_chord_names.png", "Chord Names", "ChordPro 6", 290, Shape::sun},
};

// Draws one motif in the area above the title band. It starts with a fill and no outline, and the
// stroked motifs switch that round for themselves. The pen and brush are left changed on return,
// so the caller sets its own before drawing text.
void drawShape(QPainter &painter, Shape shape, const QColor &ink)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    // (256, 204.8), a little above the middle, to leave room for the band that starts at 368.64.
    const QPointF centre(side / 2.0, side * 0.4);
    switch (shape) {
    case Shape::sun:
        painter.drawEllipse(centre, 96, 96);
        painter.setPen(QPen(ink, 10, Qt::SolidLine, Qt::RoundCap));
        for (int ray = 0; ray < 12; ++ray) {
            // Twelve rays at steps of 30 degrees. They run from 120 to 160 pixels from the centre,
            // which leaves a gap around the disc of radius 96.
            const double angle = ray * M_PI / 6;
            painter.drawLine(centre + QPointF(qCos(angle), qSin(angle)) * 120,
                             centre + QPointF(qCos(angle), qSin(angle)) * 160);
        }
        break;
    case Shape::waves:
        // With a brush set, the open curve would be closed and filled.
        painter.setBrush(Qt::NoBrush);
        for (int wave = 0; wave < 4; ++wave) {
            QPainterPath path;
            const double y = side * 0.22 + wave * 40;
            // A sine 18 pixels high to either side, sampled every 4 pixels from x = 40 to 472.
            // Each further wave lies 40 pixels lower and is shifted by 30 pixels, so the crests do
            // not line up.
            const auto at = [&](int x) { return QPointF(x, y + 18 * qSin((x + wave * 30) / 40.0)); };
            path.moveTo(at(40));
            for (int x = 44; x <= side - 40; x += 4)
                path.lineTo(at(x));
            painter.setPen(QPen(ink, 12, Qt::SolidLine, Qt::RoundCap));
            painter.drawPath(path);
        }
        break;
    case Shape::rings:
        painter.setBrush(Qt::NoBrush);
        for (int ring = 1; ring <= 4; ++ring) {
            painter.setPen(QPen(ink, 10));
            // The radii are 36, 72, 108 and 144. With a 10-pixel pen that leaves 26 pixels clear
            // between neighbours.
            painter.drawEllipse(centre, 36.0 * ring, 36.0 * ring);
        }
        break;
    case Shape::diamond:
        painter.drawPolygon(QPolygonF({centre + QPointF(0, -140), centre + QPointF(120, 0), centre + QPointF(0, 140),
                                       centre + QPointF(-120, 0)}));
        break;
    case Shape::arch: {
        QPainterPath path;
        path.moveTo(96, side * 0.62);
        // The upper half of an ellipse. Its box runs from 0.14 to 1.10 of the side, so its middle
        // is at 0.62, the height of the starting point, and the arc joins there without an extra
        // line. Angle 180 is the left end, and the negative sweep goes clockwise over the top to
        // the right.
        path.arcTo(QRectF(96, side * 0.14, side - 192, side * 0.96), 180, -180);
        path.closeSubpath();
        painter.drawPath(path);
        break;
    }
    case Shape::bars:
        for (int bar = 0; bar < 7; ++bar) {
            // Heights range from 60 to 200. The absolute value matters where the sine turns
            // negative: bar 4 has sin(4.0), about -0.76, and becomes about 166 pixels high. The
            // bars share the base line at 0.62 of the side.
            const double height = 60 + 140 * qAbs(qSin(bar * 0.9 + 0.4));
            painter.drawRoundedRect(QRectF(72 + bar * 54, side * 0.62 - height, 36, height), 10, 10);
        }
        break;
    case Shape::notes:
        for (int note = 0; note < 2; ++note) {
            // The second note sits 130 pixels to the right and 30 higher than the first.
            const QPointF head(side * 0.36 + note * 130, side * 0.52 - note * 30);
            painter.drawEllipse(head, 42, 32);
            painter.drawRect(QRectF(head.x() + 30, head.y() - 190, 14, 190));
        }
        // The beam follows the stem tops: 30 is the left edge of the first stem, and 174 is 130 +
        // 30 + 14, the right edge of the second. The same 30-pixel rise takes the upper edge from
        // -190 to -220, and the beam is 40 pixels thick.
        painter.drawPolygon(QPolygonF({QPointF(side * 0.36 + 30, side * 0.52 - 190),
                                       QPointF(side * 0.36 + 174, side * 0.52 - 220),
                                       QPointF(side * 0.36 + 174, side * 0.52 - 180),
                                       QPointF(side * 0.36 + 30, side * 0.52 - 150)}));
        break;
    }
}

// Paints from back to front: gradient, motif, darkened band, then the text. The new image starts
// with undefined pixels, so the gradient has to cover it completely.
QImage paint(const Cover &cover)
{
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient field(0, 0, side, side);
    field.setColorAt(0, QColor::fromHsl(cover.hue, 150, 110));
    // The remainder keeps the hue on the colour circle: 355 + 30 is 385 and becomes 25.
    field.setColorAt(1, QColor::fromHsl((cover.hue + 30) % 360, 170, 60));
    painter.fillRect(image.rect(), field);

    // The motif takes the opposite hue, so 355 gives 175, and is slightly transparent.
    drawShape(painter, cover.shape, QColor::fromHsl((cover.hue + 180) % 360, 200, 200, 210));

    // Drawn after the motif, so that parts reaching down are dimmed too. The sun's lowest ray,
    // with its round cap, ends at about 369.8, just inside the band.
    painter.fillRect(QRectF(0, side * 0.72, side, side * 0.28), QColor(0, 0, 0, 90));
    QFont titleFont(QStringLiteral("DejaVu Sans"));
    titleFont.setBold(true);
    const QString title = QString::fromUtf8(cover.title);
    const QRectF titleBox(24, side * 0.72, side - 48, side * 0.17);
    // One line: the title shrinks until it fits the band.
    for (int size = 44; size > 16; size -= 2) {
        titleFont.setPixelSize(size);
        if (QFontMetricsF(titleFont).horizontalAdvance(title) <= titleBox.width())
            break;
    }
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    painter.drawText(titleBox, Qt::AlignCenter, title);
    QFont captionFont(QStringLiteral("DejaVu Sans"));
    captionFont.setPixelSize(24);
    painter.setFont(captionFont);
    painter.setPen(QColor(255, 255, 255, 200));
    painter.drawText(QRectF(24, side * 0.88, side - 48, side * 0.1), Qt::AlignCenter, QString::fromUtf8(cover.caption));
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <repository root>\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (const Cover &cover : covers) {
        const QString path = root.filePath(QString::fromUtf8(cover.path));
        // Creates missing parent folders. The result is not looked at here, since a folder that
        // could not be made shows up as a failed save.
        QDir().mkpath(QFileInfo(path).path());
        if (!paint(cover).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
