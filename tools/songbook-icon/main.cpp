// Draws the songbook icon for dark grounds: an open book in light pages with staff lines on the
// left page and a note on the right one, at three times the 42-pixel size it is shown at.
//
//   stagequire_songbook_icon <repository root>

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

constexpr int kSize = 126;
constexpr qreal kCanvas = 48; // drawn in a 48-unit box, scaled to the image

QImage paint()
{
    const QColor page(0xF2F1F6);
    const QColor ink(0x2E3192);
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(kSize / kCanvas, kSize / kCanvas);

    // Two pages that meet at the spine, their outer corners rounded, the top edges slightly bowed.
    for (const int side : {-1, 1}) {
        QPainterPath leaf;
        leaf.moveTo(24, 12);
        leaf.cubicTo(24 + side * 6, 9, 24 + side * 14, 8.5, 24 + side * 19, 10);
        leaf.lineTo(24 + side * 19, 37);
        leaf.cubicTo(24 + side * 14, 35.5, 24 + side * 6, 36, 24, 39);
        leaf.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(page);
        painter.drawPath(leaf);
    }
    // The spine's fold.
    painter.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(24, 12.5), QPointF(24, 38));

    // Staff lines on the left page.
    painter.setPen(QPen(QColor(ink.red(), ink.green(), ink.blue(), 150), 1.1, Qt::SolidLine, Qt::RoundCap));
    for (int line = 0; line < 4; ++line) {
        const qreal y = 17 + line * 4.5;
        painter.drawLine(QPointF(8.5, y), QPointF(20.5, y + 0.4));
    }

    // A note on the right page.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.save();
    painter.translate(31, 30);
    painter.rotate(-20);
    painter.drawEllipse(QRectF(-3.6, -2.6, 7.2, 5.2));
    painter.restore();
    painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(34.2, 29.2), QPointF(34.2, 16));
    QPainterPath flag;
    flag.moveTo(34.2, 16);
    flag.cubicTo(35.5, 19, 39.5, 19.5, 38.5, 24);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(flag);
    painter.end();
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: stagequire_songbook_icon <repository root>\n");
        return 2;
    }
    const QString path = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("assets/branding/songbook-icon-dark.png"));
    if (!paint().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
