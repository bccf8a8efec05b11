/*
 * Derives a motif, a gradient direction and three colours from a hash of a name, so the same name
 * gives the same choices on every run. Changing the hash or a divisor changes the art of existing
 * names.
 */
#include "screen_models/art/generated_art.h"

#include <algorithm>
#include <cmath>

namespace {

double wrappedHue(double hue)
{
    // fmod keeps the sign: -30 stays -30 and becomes 330.
    const double wrapped = std::fmod(hue, 360.0);
    return wrapped < 0 ? wrapped + 360.0 : wrapped;
}

} // namespace

quint32 stableNameHash(const QString &name)
{
    quint32 hash = 2166136261u;
    for (const char byte : name.toUtf8()) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would make the hash depend on the platform.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 16777619u;
    }
    return hash;
}

GeneratedArtMotif motifFor(const QString &name)
{
    // Yields 0 to 7, so the enum needs a motif for each.
    return static_cast<GeneratedArtMotif>((stableNameHash(name) / 37) % 8);
}

GradientDirection gradientDirectionFor(const QString &name)
{
    switch ((stableNameHash(name) / 11) % 4) {
    case 0:
        return {{0, 0}, {1, 1}};
    case 1:
        return {{1, 0}, {0, 1}};
    case 2:
        return {{0.5, 0}, {0.5, 1}};
    default:
        return {{0, 0}, {1, 0.5}};
    }
}

double hueStep(double from, double to)
{
    // The shorter way round, signed: 350 to 10 gives 20, 10 to 350 gives -20.
    const double turn = wrappedHue(to - from);
    return turn > 180.0 ? turn - 360.0 : turn;
}

QColor hslColor(double hue, double saturation, double lightness)
{
    return QColor::fromHslF(static_cast<float>(wrappedHue(hue) / 360.0), static_cast<float>(std::clamp(saturation, 0.0, 1.0)),
                            static_cast<float>(std::clamp(lightness, 0.0, 1.0)));
}

double hueOf(const QColor &color)
{
    const float hue = color.toHsl().hslHueF();
    // Greys have no hue and report -1; they count as 0.
    return hue < 0 ? 0.0 : hue * 360.0;
}

// The secondary hue comes before the primary, and both are plain doubles, so swapped arguments
// compile.
std::array<QColor, 3> gradientColorsFor(const QString &name, double secondaryHue, double primaryHue)
{
    const quint32 h = stableNameHash(name);
    // Shifts by -13 to 13 degrees.
    const double shift = static_cast<double>(h % 27) - 13.0;
    const double base = wrappedHue(primaryHue + shift);
    // Goes 35% of the way to the secondary hue: base 350 and secondary 30 are 40 apart, so 350 +
    // 14 wraps to 4.
    const double accent = wrappedHue(base + 0.35 * hueStep(base, secondaryHue));
    // Adds 0 to 0.06 to all three lightnesses, so they keep rising from first to last.
    const double e = static_cast<double>((h >> 5) % 6) * 0.012;
    return {hslColor(base, 0.50, 0.15 + e), hslColor(base, 0.47, 0.29 + e), hslColor(accent, 0.44, 0.42 + e)};
}
