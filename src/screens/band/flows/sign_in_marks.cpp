/*
 * Paints the two sign-in marks as vectors from SVG path text. Each widget parses its text on its
 * first paint into a static that its instances share, then scales the painter from the path's own
 * grid to the widget's pixels, so the drawing code works in grid units throughout. The widgets
 * have a fixed size and take no mouse events, so a click on a mark reaches the widget that holds
 * it.
 */
#include "screens/band/flows/sign_in_marks.h"

#include "shell/widgets/svg_path_data.h"

#include <QPainter>
#include <array>

namespace {

// The published "G" on its 18-unit grid, one path per colour in painting order.
struct MarkPart {
    const char *colour;
    const char *path;
};
constexpr std::array<MarkPart, 4> kGoogleG{{
    {"#4285F4", "M17.64 9.2045c0 -.6381 -.0573 -1.2518 -.1636 -1.8409H9v3.4814h4.8436c-.2086 1.125 -.8427 2.0782 -1.7959 2.7164v2.2581h2.9087"
                "c1.7018 -1.5668 2.6836 -3.874 2.6836 -6.615z"},
    {"#34A853", "M9 18c2.43 0 4.4673 -.8059 5.9564 -2.1805l-2.9087 -2.2581c-.8059 .54 -1.8368 .8591 -3.0477 .8591 -2.3441 0 -4.3282 -1.5832 -5.036 -3.7104"
                "H.9574v2.3318C2.4382 15.9832 5.4818 18 9 18z"},
    {"#FBBC05", "M3.964 10.71c-.18 -.54 -.2822 -1.1168 -.2822 -1.71c0 -.5932 .1023 -1.17 .2823 -1.71V4.9582H.9573C.3477 6.1732 0 7.5477 0 9"
                "c0 1.4523 .3477 2.8268 .9573 4.0418L3.964 10.71z"},
    {"#EA4335", "M9 3.5795c1.3214 0 2.5077 .4541 3.4405 1.346l2.5813 -2.5814C13.4632 .8918 11.426 0 9 0 5.4818 0 2.4382 2.0168 .9573 4.9582"
                "L3.964 7.29C4.6718 5.1627 6.6559 3.5795 9 3.5795z"},
}};

// The mark on a 384 by 512 grid (after the Font Awesome Free "apple" brand icon, CC BY 4.0).
constexpr const char *kAppleMark =
    "M318.7 268.7c-.2 -36.7 16.4 -64.4 50 -84.8 -18.8 -26.9 -47.2 -41.7 -84.7 -44.6 -35.5 -2.8 -74.3 20.7 -88.5 20.7 -15 0 -49.4 -19.7 -76.4 -19.7"
    "C63.3 141.2 4 184.8 4 273.5c0 26.2 4.8 53.3 14.4 81.2 12.8 36.7 59 126.7 107.2 125.2 25.2-.6 43-17.9 75.8-17.9 31.8 0 48.3 17.9 76.4 17.9"
    "c48.6 -.7 90.4 -82.5 102.6 -119.3 -65.2 -30.7 -61.7 -90 -61.7 -91.9zM262.1 104.5c27.3 -32.4 24.8 -61.9 24 -72.5 -24.1 1.4 -52 16.4 -67.9 34.9"
    "-17.5 19.8 -27.8 44.3 -25.6 71.9 26.1 2 49.9 -11.4 69.5 -34.3z";
constexpr qreal kAppleGridWidth = 384;
constexpr qreal kAppleGridHeight = 512;
// Keeps the mark's proportions at the widget's height: 18 px over 512 units is 0.03515625 px per
// unit, and 384 units at that scale are 13.5 px. A change to kSizePx needs a new value here, or
// the mark is stretched.
constexpr qreal kAppleAreaWidthPx = 13.5;

} // namespace

GoogleGLogo::GoogleGLogo(QWidget *parent) : QWidget(parent)
{
    setFixedSize(kSizePx, kSizePx);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GoogleGLogo::paintEvent(QPaintEvent *)
{
    // Parsing runs once per process; paths[i] keeps the index of kGoogleG[i], which the paint loop
    // relies on to pair each shape with its colour.
    static const std::array<QPainterPath, 4> paths = [] {
        std::array<QPainterPath, 4> parsed;
        for (std::size_t i = 0; i < kGoogleG.size(); ++i)
            parsed[i] = parseSvgPathData({QString::fromLatin1(kGoogleG[i].path)});
        return parsed;
    }();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The divisor is a double, so a size other than 18 would still scale smoothly; at 18 px the
    // factor is 1.
    painter.scale(width() / 18.0, height() / 18.0);
    for (std::size_t i = 0; i < kGoogleG.size(); ++i) {
        painter.setBrush(QColor(QString::fromLatin1(kGoogleG[i].colour)));
        painter.drawPath(paths[i]);
    }
}

AppleLogo::AppleLogo(std::optional<QColor> color, QWidget *parent) : QWidget(parent), m_color(std::move(color))
{
    setFixedSize(kSizePx, kSizePx);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AppleLogo::paintEvent(QPaintEvent *)
{
    static const QPainterPath mark = parseSvgPathData({QString::fromLatin1(kAppleMark)});
    // Read at each paint, so the default colour follows a changed palette at the next repaint; a
    // colour given to the constructor wins over it.
    const bool darkWindow = palette().color(QPalette::Window).lightness() < 128;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color.value_or(darkWindow ? QColor(Qt::white) : QColor(Qt::black)));
    // The shift comes before the scale so that it counts in pixels: (18 - 13.5) / 2 leaves 2.25 px
    // on each side. After the scale it would shrink to under a tenth of a pixel.
    painter.translate((width() - kAppleAreaWidthPx) / 2, 0);
    painter.scale(kAppleAreaWidthPx / kAppleGridWidth, height() / kAppleGridHeight);
    painter.drawPath(mark);
}
