// Draws the application icon, a note on a staff over the accent colour, once as SVG and at the
// icon theme's PNG sizes, from one list of shapes so that the two never differ.
//
//   stagequire_app_icon <repository root>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <vector>

namespace {

// Side of the square that the shape coordinates are given in. The SVG uses them as they are and
// the PNGs scale them.
constexpr qreal kCanvas = 512;

struct Shape {
    enum Kind { RoundedRect, Line, Ellipse } kind;
    QRectF box;       // a line runs from the top-left to the bottom-right corner
    qreal radius = 0; // corner radius of a rectangle, pen width of a line
    qreal rotation = 0;
    QColor colour;
};

// The single list both outputs are drawn from, built on the first call. The order is the paint
// order: ground, staff, note head, stem.
const std::vector<Shape> &shapes()
{
    static const QColor accent(0x4650E8);
    // An alpha of 102 out of 255 is an opacity of 0.4, so the accent shows through the staff.
    static const QColor staff(255, 255, 255, 102);
    static const std::vector<Shape> all = [] {
        std::vector<Shape> list{{Shape::RoundedRect, QRectF(32, 32, 448, 448), 96, 0, accent}};
        for (int i = 0; i < 5; ++i) {
            // The five lines lie at 176, 216, 256, 296 and 336, which centres the staff on the
            // canvas.
            const qreal y = 176 + 40 * i;
            list.push_back({Shape::Line, QRectF(QPointF(88, y), QPointF(424, y)), 10, 0, staff});
        }
        // The box is given before rotation. Its centre is (236, 316) with radii 62 and 46, and the
        // negative angle raises the right end of the head.
        list.push_back({Shape::Ellipse, QRectF(174, 270, 124, 92), 0, -20, Qt::white});
        list.push_back({Shape::RoundedRect, QRectF(276, 112, 22, 202), 4, 0, Qt::white});
        return list;
    }();
    return all;
}

// The colour name holds only red, green and blue, so the alpha has to be written as a separate
// opacity.
QString svgColour(const QColor &colour)
{
    return QStringLiteral("fill=\"%1\" fill-opacity=\"%2\"").arg(colour.name()).arg(colour.alphaF(), 0, 'g', 3);
}

QString svg()
{
    QString out = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">\n");
    for (const Shape &shape : shapes()) {
        const QRectF &b = shape.box;
        switch (shape.kind) {
        case Shape::RoundedRect:
            out += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" %6/>\n")
                       .arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height()).arg(shape.radius).arg(svgColour(shape.colour));
            break;
        case Shape::Line:
            // A line is stroked, not filled, so it needs the stroke attributes and cannot use
            // svgColour.
            out += QStringLiteral("  <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-opacity=\"%6\" stroke-width=\"%7\" stroke-linecap=\"round\"/>\n")
                       .arg(b.left()).arg(b.top()).arg(b.right()).arg(b.bottom()).arg(shape.colour.name())
                       .arg(shape.colour.alphaF(), 0, 'g', 3).arg(shape.radius);
            break;
        case Shape::Ellipse:
            // The centre is named again in the rotation, because SVG would otherwise turn the
            // ellipse about the canvas origin. One arg call fills both places of a repeated
            // marker.
            out += QStringLiteral("  <ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\" transform=\"rotate(%5 %1 %2)\" %6/>\n")
                       .arg(b.center().x()).arg(b.center().y()).arg(b.width() / 2).arg(b.height() / 2).arg(shape.rotation)
                       .arg(svgColour(shape.colour));
            break;
        }
    }
    return out + QStringLiteral("</svg>\n");
}

QImage png(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // kCanvas is a floating-point value, so the division keeps its fraction: 16 / 512 gives
    // 0.03125, where whole numbers would give 0.
    painter.scale(size / kCanvas, size / kCanvas);
    for (const Shape &shape : shapes()) {
        const QRectF &b = shape.box;
        // Saved for each shape, since the ellipse moves and turns the coordinate system. Without
        // the restore the stem that follows it would be drawn shifted and tilted.
        painter.save();
        switch (shape.kind) {
        case Shape::RoundedRect:
            painter.setPen(Qt::NoPen);
            painter.setBrush(shape.colour);
            painter.drawRoundedRect(b, shape.radius, shape.radius);
            break;
        case Shape::Line:
            painter.setPen(QPen(shape.colour, shape.radius, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(b.topLeft(), b.bottomRight());
            break;
        case Shape::Ellipse:
            painter.setPen(Qt::NoPen);
            painter.setBrush(shape.colour);
            // Moves the origin to the centre first, so that the rotation turns the ellipse in
            // place, as the SVG transform does.
            painter.translate(b.center());
            painter.rotate(shape.rotation);
            painter.drawEllipse(QRectF(-b.width() / 2, -b.height() / 2, b.width(), b.height()));
            break;
        }
        painter.restore();
    }
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    // Created before the arguments are counted, because Qt removes the options it recognises from
    // argc and argv.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: stagequire_app_icon <repository root>\n");
        return 2;
    }
    // The folder must exist already: nothing here creates it, and opening a file does not make its
    // parents.
    const QDir branding(QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("assets/branding")));
    QFile vector(branding.filePath(QStringLiteral("icon.svg")));
    if (!vector.open(QIODevice::WriteOnly | QIODevice::Truncate) || vector.write(svg().toUtf8()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(vector.fileName()));
        return 1;
    }
    bool written = true;
    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512})
        written = written && png(size).save(branding.filePath(QStringLiteral("icon-%1.png").arg(size)));
    if (!written) {
        std::fprintf(stderr, "cannot write the PNGs under %s\n", qPrintable(branding.path()));
        return 1;
    }
    return 0;
}
