#pragma once

#include <QRgb>
#include <QString>
#include <array>
#include <optional>

// The twelve colour themes, in the order of the settings dialog.
enum class AppThemeChoice { backstage, reverb, analog, marquee, greenRoom, warmUp, soundcheck, setlist, ballad, backline,
                            spotlight, acoustic };

inline constexpr std::array<AppThemeChoice, 12> kAllThemeChoices = {
    AppThemeChoice::backstage, AppThemeChoice::reverb,     AppThemeChoice::analog,   AppThemeChoice::marquee,
    AppThemeChoice::greenRoom, AppThemeChoice::warmUp,     AppThemeChoice::soundcheck, AppThemeChoice::setlist,
    AppThemeChoice::ballad,    AppThemeChoice::backline,   AppThemeChoice::spotlight, AppThemeChoice::acoustic};

// The fixed colours of one theme; the rest of its scheme is generated from the seed.
struct ThemeColors {
    const char *memberName;
    const char *label;
    bool dark;
    QRgb seed, primary, secondary, tertiary;
    std::optional<QRgb> linkAccent, chordAccent;
    QRgb surface, surfaceLowest, surfaceLow, surfaceHigh, surfaceHighest;
    QRgb accentOnDark, accent2OnDark, accentOnLight, accent2OnLight;
};

const ThemeColors &themeColors(AppThemeChoice choice);
QString themeMemberName(AppThemeChoice choice);
QString themeLabel(AppThemeChoice choice);

// The stored "theme_mode" text to a theme: "dark" and "system" read as Backstage, "light" as
// Warm-Up, member names as themselves; anything else as Backstage.
AppThemeChoice parseStoredTheme(const std::optional<QString> &stored);
