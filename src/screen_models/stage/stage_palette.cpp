/*
 * Turns the paper flag and the colour theme into the stage's finished colours; only the two
 * accents depend on the theme, the other tones are fixed for each background.
 */
#include "screen_models/stage/stage_palette.h"

namespace {

QColor whiteAt(double opacity)
{
    QColor color(Qt::white);
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

} // namespace

StagePalette resolveStagePalette(bool paperStage, AppThemeChoice theme)
{
    const ThemeColors &colors = themeColors(theme);
    if (paperStage) {
        return StagePalette{QColor(0xFAF9F6), QColor(0x1A1A1A), QColor(colors.accentOnLight), QColor(colors.accent2OnLight),
                            QColor(0x1A1A1A), QColor(0x2A2A2A), QColor(0x4A4A4A), QColor(0x6A6A6A), QColor(0x8A8A8A)};
    }
    // The softer tones are white at falling opacity, so they blend with what they are drawn over,
    // unlike the solid greys used on paper.
    return StagePalette{QColor(Qt::black), QColor(Qt::white), QColor(colors.accentOnDark), QColor(colors.accent2OnDark),
                        QColor(Qt::white), whiteAt(0.70), whiteAt(0.54), whiteAt(0.38), whiteAt(0.24)};
}
