#pragma once

#include <QColor>
#include <QMarginsF>
#include <optional>

// The stage's styling of a chart: when given, its lyric size and colours win over the host's
// text size and the theme.
struct ChordProStyle {
    double lyricSize = 28;
    std::optional<QColor> textColor;
    std::optional<QColor> chordColor;
    std::optional<QColor> commentColor;
    QMarginsF padding{20, 8, 20, 108};

    bool operator==(const ChordProStyle &) const = default;
};

// The lyric size L: the style's, else the host's chosen size, else the default for the window's width.
double chartLyricSize(const std::optional<ChordProStyle> &style, std::optional<double> fontSize, double windowWidth);

// The padding around the chart: the host's, else the style's, else 16 left and right, 8 above and 16 below.
QMarginsF chartPadding(const std::optional<QMarginsF> &padding, const std::optional<ChordProStyle> &style);
