#pragma once

#include "screen_models/chart/chart_content.h"
#include "screen_models/chart/chord_pro_style.h"

#include <QColor>
#include <optional>

struct AppTheme;

// The colours a chart is drawn in: the stage style's where it gives them, else the theme's.
struct ChartColors {
    QColor text;      // the style's, else on-surface
    QColor chord;     // the style's chord colour, else the theme's chord accent, else primary
    QColor header;    // the style's chord colour, else the theme's link accent, else primary
    QColor comment;   // the style's, else secondary
    QColor highlight; // primary: the highlighted rows' bar, and their background at 0.22
    QColor divider;   // the text colour at 0.15

    QColor forRole(ChartTextRole role) const;
};

ChartColors chartColorsFor(const std::optional<ChordProStyle> &style, const AppTheme &theme);
