#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <array>

// The picture generated from a name (a song's title, "|" and artist; a setlist's or band's name):
// the same name gives the same picture on every run and device, in hues derived from the theme.

// 32-bit FNV-1a over the name's UTF-8 bytes; unsigned, so every derivation below is defined.
quint32 stableNameHash(const QString &name);

enum class GeneratedArtMotif { rings, arc, chevron, dotCluster, band, triangle, squares, wave };

// Motif number (h div 37) mod 8.
GeneratedArtMotif motifFor(const QString &name);

// Where the gradient runs, as fractions of the square: by (h div 11) mod 4, top-left to
// bottom-right, top-right to bottom-left, top-centre to bottom-centre, top-left to centre-right.
struct GradientDirection {
    QPointF start;
    QPointF end;
    friend bool operator==(const GradientDirection &, const GradientDirection &) = default;
};
GradientDirection gradientDirectionFor(const QString &name);

// The stops at 0, 0.55 and 1.0: two shades of the primary hue shifted by (h mod 27) - 13 degrees,
// then an accent turned 35 % of the way towards the secondary hue.
inline constexpr std::array<double, 3> kGeneratedArtStops = {0.0, 0.55, 1.0};
std::array<QColor, 3> gradientColorsFor(const QString &name, double secondaryHue, double primaryHue);

// The signed shortest turn from one hue to another, in (-180, 180].
double hueStep(double from, double to);
// An opaque colour of hue (taken modulo 360, into [0, 360)), saturation and lightness.
QColor hslColor(double hue, double saturation, double lightness);
// A colour's hue in degrees; 0 for a grey.
double hueOf(const QColor &color);
