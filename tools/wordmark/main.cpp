// Draws the product wordmark for dark and light themes: "Stage" in the text colour, "Quire" in the
// accent, set in the bundled Atkinson Hyperlegible Bold, over a short staff of five lines.
//
//   stagequire_wordmark <repository root>

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace {

// One theme's output path, relative to the repository root, and its colours. The staff colour
// carries a low alpha so that the lines stay faint behind the word.
struct Variant {
    const char *path;
    QColor text;
    QColor accent;
    QColor staff;
};

// A working canvas with room to spare; the saved image is smaller, because it is cut to the
// drawing.
constexpr int kWidth = 1280;
constexpr int kHeight = 320;
constexpr qreal kFontPx = 168;

// The image cut to what was drawn, with a small margin.
QImage cropped(const QImage &image)
{
    // Starts as a null rectangle, and uniting that with a pixel's rectangle gives just the
    // pixel's.
    QRect drawn;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                drawn |= QRect(x, y, 1, 1);
        }
    }
    // The margin may reach beyond the image, where copy fills in transparent pixels.
    return image.copy(drawn.adjusted(-8, -8, 8, 8));
}

QImage paint(const Variant &variant, const QString &family)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(family);
    font.setPixelSize(static_cast<int>(kFontPx));
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -2);
    painter.setFont(font);
    // Taken once size, weight and spacing are set, because the metrics describe the font as it was
    // when they were made.
    const QFontMetricsF metrics(font);
    const QString stage = QStringLiteral("Stage");
    const QString quire = QStringLiteral("Quire");
    const qreal textWidth = metrics.horizontalAdvance(stage + quire);
    const qreal left = (kWidth - textWidth) / 2;
    // Centres the capitals vertically. With a cap height of 120, for example, the baseline is 160
    // + 60 = 220.
    const qreal baseline = kHeight / 2 + metrics.capHeight() / 2;

    // Five thin staff lines behind the letters, from edge to edge of the word.
    const qreal gap = metrics.capHeight() / 4;
    painter.setPen(QPen(variant.staff, 4, Qt::SolidLine, Qt::RoundCap));
    for (int line = 0; line < 5; ++line) {
        const qreal y = baseline - line * gap;
        painter.drawLine(QPointF(left - 24, y), QPointF(left + textWidth + 24, y));
    }

    painter.setPen(variant.text);
    painter.drawText(QPointF(left, baseline), stage);
    painter.setPen(variant.accent);
    // The second half starts where the first one's advance ends, so the two colours read as one
    // word.
    painter.drawText(QPointF(left + metrics.horizontalAdvance(stage), baseline), quire);
    // Painting is finished before the pixels are read for cropping.
    painter.end();
    return cropped(image);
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
    const QString fontFile = root.filePath(QStringLiteral(
        "tools/fonts/node_modules/@fontsource/atkinson-hyperlegible/files/atkinson-hyperlegible-latin-700-normal.woff"));
    const int id = QFontDatabase::addApplicationFont(fontFile);
    // Qt reports a font it cannot load as -1. Stopping here keeps the wordmark from being drawn in
    // a substitute font.
    if (id < 0) {
        std::fprintf(stderr, "cannot load %s (run scripts/install-deps)\n", qPrintable(fontFile));
        return 1;
    }
    // The family name is taken from the loaded file, so it need not be spelled out here.
    const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
    const Variant variants[] = {
        {"assets/branding/wordmark-dark.png", QColor(0xF2F1F6), QColor(0x929CFF), QColor(255, 255, 255, 40)},
        {"assets/branding/wordmark-light.png", QColor(0x1B1B21), QColor(0x4650E8), QColor(0, 0, 0, 36)},
    };
    for (const Variant &variant : variants) {
        const QString path = root.filePath(QString::fromUtf8(variant.path));
        QDir().mkpath(QFileInfo(path).path());
        if (!paint(variant, family).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
