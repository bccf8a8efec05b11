#pragma once

#include "settings/app_theme_choice.h"

#include <QColor>

// The two accent roles carried by the application theme.
struct AppAccents {
    QColor link;
    QColor chord;

    // Both colours move linearly by the same fraction.
    AppAccents lerp(const AppAccents &to, double t) const;
    bool operator==(const AppAccents &) const = default;
};

// The colour scheme roles the application draws with.
struct ColorScheme {
    bool dark = true;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor surface, surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    QColor onSurface, onSurfaceVariant, outline, outlineVariant, inverseSurface, inverseOnSurface, inversePrimary, surfaceTint;
    QColor error, onError, errorContainer, onErrorContainer;
};

// A theme choice made concrete: the scheme, the derived colours and the accents.
struct AppTheme {
    AppThemeChoice choice = AppThemeChoice::backstage;
    ColorScheme scheme;
    QColor appBarBackground, dialogBackground, popupMenuBackground, lineColor;
    QColor tooltipBackground, tooltipText, snackBarBackground, snackBarText, snackBarAction;
    AppAccents accents;
};

// Built anew on every call from the theme's fixed colours over its generated scheme.
AppTheme buildAppTheme(AppThemeChoice choice);

// White, or 0F0F0F when that contrasts better (ties go to white).
QColor onColor(const QColor &color);

// The colour c at opacity a composited over the opaque colour b.
QColor blend(const QColor &c, double a, const QColor &b);
