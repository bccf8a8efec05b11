/*
 * Turns a dark colour theme into a light one whose surfaces and accents come from the theme's seed
 * colour, and returns a light theme as built.
 */
#include "screens/stage/paper_stage_theme.h"

AppTheme paperStageTheme(AppThemeChoice choice)
{
    AppTheme theme = buildAppTheme(choice);
    if (!theme.scheme.dark)
        return theme;
    const ThemeColors &colors = themeColors(choice);
    const QColor seed(colors.seed);
    const QColor white(Qt::white);
    const auto tint = [&seed, &white](double amount) { return blend(seed, amount, white); };
    ColorScheme &s = theme.scheme;
    s.dark = false;
    s.surfaceContainerLowest = white;
    // The amounts rise from 0.03 here to 0.14 for the highest container, which keeps the surfaces
    // in graded order.
    s.surface = tint(0.03);
    s.surfaceContainerLow = tint(0.05);
    s.surfaceContainer = tint(0.08);
    s.surfaceContainerHigh = tint(0.11);
    s.surfaceContainerHighest = tint(0.14);
    s.onSurface = QColor(0x1A1C1E);
    s.onSurfaceVariant = QColor(0x44474E);
    s.outline = blend(seed, 0.3, QColor(0x74777F));
    s.outlineVariant = blend(seed, 0.2, QColor(0xC4C6D0));
    s.primary = QColor(colors.accentOnLight);
    s.onPrimary = onColor(s.primary);
    s.primaryContainer = tint(0.2);
    s.onPrimaryContainer = onColor(s.primaryContainer);
    s.surfaceTint = s.primary;
    // These fields hold copies of scheme colours, so they are set again after the scheme;
    // otherwise they would keep the dark theme's values.
    theme.appBarBackground = s.surface;
    theme.dialogBackground = s.surfaceContainerHigh;
    theme.popupMenuBackground = s.surfaceContainerHigh;
    theme.lineColor = s.outlineVariant;
    return theme;
}
