/*
 * Turns a theme choice into the concrete colours the application draws with. Hand-set theme
 * colours supply the surfaces and accents, a generated scheme supplies the outline, inverse and
 * error roles, and the remaining colours are mixed from these. Text colours on mixed fills are
 * picked by contrast after the fill is known, so buildAppTheme has to work from surfaces to
 * containers to text. The helpers hold no state.
 */
#include "shell/theme/app_theme.h"

#include "shell/theme/tonal_spot_tables.h"

#include <cmath>

namespace {

// Undoes the sRGB curve for one channel from 0 to 255, giving 0.0 to 1.0. Channels up to 10 take
// the linear branch (10 / 255 is about 0.0392), and 11 is the first to take the power curve.
double channelLuminance(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor &color)
{
    return 0.2126 * channelLuminance(color.red()) + 0.7152 * channelLuminance(color.green())
        + 0.0722 * channelLuminance(color.blue());
}

// Contrast ratio of two luminances in either order, from 1 for equal values to 21 for black on
// white (1.05 / 0.05).
double contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// Alpha moves along with the three colour channels. The fraction is not clamped, so callers keep
// it within 0 to 1.
QColor lerpColor(const QColor &a, const QColor &b, double t)
{
    const auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()), mix(a.alpha(), b.alpha()));
}

} // namespace

QColor onColor(const QColor &color)
{
    const double l = relativeLuminance(color);
    const QColor nearBlack(0x0F, 0x0F, 0x0F);
    // The switch lies near a luminance of 0.19. Mid grey 808080 has about 0.216, which gives
    // roughly 3.9 against white and 4.9 against 0F0F0F, so it gets the dark text.
    return contrast(l, 1.0) >= contrast(l, relativeLuminance(nearBlack)) ? QColor(Qt::white) : nearBlack;
}

QColor blend(const QColor &c, double a, const QColor &b)
{
    // Neither input's alpha is read and the result is opaque. For example, 255 over 0 at 0.28
    // gives 71.4, rounded to 71.
    const auto mix = [a](int top, int bottom) { return static_cast<int>(std::lround(top * a + bottom * (1.0 - a))); };
    return QColor(mix(c.red(), b.red()), mix(c.green(), b.green()), mix(c.blue(), b.blue()));
}

AppAccents AppAccents::lerp(const AppAccents &to, double t) const
{
    return {lerpColor(link, to.link, t), lerpColor(chord, to.chord, t)};
}

AppTheme buildAppTheme(AppThemeChoice choice)
{
    const ThemeColors &colors = themeColors(choice);
    // The choice's numeric value is the index, so the enum and the table have to keep the same
    // order and length.
    const TonalSpotRoles &generated = kThemeTonalSpotSchemes[static_cast<std::size_t>(choice)].roles;
    const bool dark = colors.dark;
    const auto pick = [dark](double forDark, double forLight) { return dark ? forDark : forLight; };
    const QColor p(colors.primary), s(colors.secondary), t(colors.tertiary);

    ColorScheme scheme;
    scheme.dark = dark;
    // Dark themes use fixed text colours instead of the generated ones; light themes keep the
    // generated ones.
    scheme.onSurface = dark ? QColor(0xEFEEF3) : QColor(generated.onSurface);
    scheme.onSurfaceVariant = dark ? QColor(0xB9B8C0) : QColor(generated.onSurfaceVariant);
    scheme.outline = QColor(generated.outline);
    scheme.outlineVariant = QColor(generated.outlineVariant);
    scheme.inverseSurface = QColor(generated.inverseSurface);
    scheme.inverseOnSurface = QColor(generated.inverseOnSurface);
    scheme.error = QColor(generated.error);
    scheme.onError = QColor(generated.onError);
    scheme.errorContainer = QColor(generated.errorContainer);
    scheme.onErrorContainer = QColor(generated.onErrorContainer);

    scheme.surface = QColor(colors.surface);
    scheme.surfaceContainerLowest = QColor(colors.surfaceLowest);
    scheme.surfaceContainerLow = QColor(colors.surfaceLow);
    scheme.surfaceContainer = blend(p, pick(0.12, 0.08), QColor(colors.surfaceLow));
    scheme.surfaceContainerHigh = QColor(colors.surfaceHigh);
    scheme.surfaceContainerHighest = QColor(colors.surfaceHighest);
    scheme.primary = p;
    scheme.secondary = s;
    scheme.tertiary = t;
    scheme.surfaceTint = p;
    scheme.inversePrimary = s;
    // The three containers are tints over surfaceContainerHigh, which therefore has to be set
    // before them.
    scheme.primaryContainer = blend(p, pick(0.28, 0.18), scheme.surfaceContainerHigh);
    scheme.secondaryContainer = blend(s, pick(0.22, 0.14), scheme.surfaceContainerHigh);
    scheme.tertiaryContainer = blend(t, pick(0.24, 0.16), scheme.surfaceContainerHigh);
    scheme.onPrimary = onColor(p);
    scheme.onSecondary = onColor(s);
    scheme.onTertiary = onColor(t);
    // Picked from the mixed container, not from the accent: a weak tint can need the opposite text
    // colour to the full accent.
    scheme.onPrimaryContainer = onColor(scheme.primaryContainer);
    scheme.onSecondaryContainer = onColor(scheme.secondaryContainer);
    scheme.onTertiaryContainer = onColor(scheme.tertiaryContainer);

    AppTheme theme;
    theme.choice = choice;
    theme.scheme = scheme;
    theme.appBarBackground = blend(p, pick(0.03, 0.05), scheme.surface);
    theme.dialogBackground = blend(p, pick(0.03, 0.07), scheme.surfaceContainerHigh);
    theme.popupMenuBackground = blend(s, pick(0.03, 0.05), scheme.surfaceContainerHigh);
    // This colour stays translucent, unlike the blended ones, so it takes on whatever it is drawn
    // over.
    theme.lineColor = dark ? withAlpha(scheme.onSurface, 0.13) : withAlpha(scheme.outlineVariant, 0.4);
    theme.tooltipBackground = blend(t, pick(0.24, 0.16), dark ? scheme.surfaceContainerHighest : scheme.inverseSurface);
    theme.tooltipText = onColor(theme.tooltipBackground);
    theme.snackBarBackground = blend(p, pick(0.18, 0.12), scheme.inverseSurface);
    theme.snackBarText = onColor(theme.snackBarBackground);
    // The bar is filled from the inverse surface, so its action takes the accent meant for the
    // opposite brightness to the theme's own.
    theme.snackBarAction = QColor(dark ? colors.accentOnLight : colors.accentOnDark);
    theme.accents = {QColor(colors.linkAccent.value_or(colors.primary)), QColor(colors.chordAccent.value_or(colors.primary))};
    return theme;
}
