#include "screen_models/art/theme_art_hues.h"

#include <QColor>
#include <algorithm>

namespace {

// A grey has no hue (Qt says -1); it paints as red's.
double hueOf(QRgb rgb)
{
    return std::max(0.0, QColor::fromRgb(rgb).hslHueF() * 360.0);
}

} // namespace

ArtHues artHuesOf(AppThemeChoice choice)
{
    const ThemeColors &colors = themeColors(choice);
    return ArtHues{hueOf(colors.primary), hueOf(colors.secondary)};
}
