/*
 * Resolves a chart's colours by trying candidates in order, the stage style's before the theme's,
 * and keeping the first valid one. An unset style colour is passed on as an invalid QColor, which
 * is how it loses to the next candidate.
 */
#include "screens/chart/chart_colors.h"

#include "shell/theme/app_theme.h"

namespace {

constexpr float kDividerOpacity = 0.15f;

QColor firstValid(std::initializer_list<QColor> colors)
{
    for (const QColor &color : colors) {
        if (color.isValid())
            return color;
    }
    return {};
}

} // namespace

QColor ChartColors::forRole(ChartTextRole role) const
{
    switch (role) {
    case ChartTextRole::lyric: return text;
    case ChartTextRole::chord: return chord;
    case ChartTextRole::header: return header;
    case ChartTextRole::comment:
    case ChartTextRole::commentItalic: return comment;
    }
    return text;
}

ChartColors chartColorsFor(const std::optional<ChordProStyle> &style, const AppTheme &theme)
{
    const ColorScheme &scheme = theme.scheme;
    const auto styled = [&](const std::optional<QColor> ChordProStyle::*member) {
        return style && (*style.*member) ? *(*style.*member) : QColor();
    };
    ChartColors colors;
    colors.text = firstValid({styled(&ChordProStyle::textColor), scheme.onSurface});
    colors.chord = firstValid({styled(&ChordProStyle::chordColor), theme.accents.chord, scheme.primary});
    colors.header = firstValid({styled(&ChordProStyle::chordColor), theme.accents.link, scheme.primary});
    colors.comment = firstValid({styled(&ChordProStyle::commentColor), scheme.secondary});
    colors.highlight = scheme.primary;
    colors.divider = colors.text;
    // Scales the alpha instead of replacing it, so a translucent text colour gives a fainter
    // divider: alpha 0.8 becomes 0.8 * 0.15 = 0.12. The text colour has to be resolved first.
    colors.divider.setAlphaF(colors.divider.alphaF() * kDividerOpacity);
    return colors;
}
