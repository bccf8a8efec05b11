#pragma once

#include <QRgb>
#include <array>

// Roles of a generated Material 3 tonal-spot scheme: those the colour themes keep, plus the
// primary and on-secondary by which the tests check the generator against published values.
struct TonalSpotRoles {
    QRgb surface, onSurface, onSurfaceVariant, outline, outlineVariant, inverseSurface, inverseOnSurface, error, onError,
        errorContainer, onErrorContainer, primary, onSecondary;
};

struct GeneratedScheme {
    QRgb seed;
    bool dark;
    TonalSpotRoles roles;
};

// One scheme per colour theme, in theme order (generated; see tools/material-scheme).
extern const std::array<GeneratedScheme, 12> kThemeTonalSpotSchemes;
