#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <memory>
#include <QStringList>

// Sizes are logical pixels throughout the chart.

// The lyric size a chart takes without a chosen one: 28 in a window at least 1400 wide, 22 at
// least 800 wide, else 16. The width is the top-level window's, not the view's.
double defaultLyricSizeFor(double windowWidth);

// A font of the families (the first available wins) at a size in logical pixels: a desktop
// font-DPI setting never enlarges chart text. No families means the application's text font.
QFont chartFont(const QStringList &families, double pixelSize, QFont::Weight weight = QFont::Normal);

// The families tablature is always drawn in, never the chart font.
QStringList tabFontFamilies();

// One text style of the chart: its font and the metrics every measure and drawing uses.
struct ChartTextStyle {
    QFont font;
    QFontMetricsF metrics{font};
    double lineHeight = 0; // one line of text
    double ascent = 0;

    ChartTextStyle() = default;
    explicit ChartTextStyle(QFont styleFont);
    double width(const QString &text) const;

private:
    // The widths measured so far, shared by the style's copies: a chart measured again in the
    // same style (after a transpose step) shapes only its new texts.
    std::shared_ptr<QHash<QString, double>> m_widths = std::make_shared<QHash<QString, double>>();
};

// The text styles of a chart at lyric size L: lyrics at L; chords at 0.85 L bold; headers at
// 0.75 L bold with 1.2 of letter spacing; comments at 0.9 L (and their italic form); tablature
// at L in the tab families; the tab caption at 0.65 L (at least 10) with 0.5 of letter spacing
// in the application's text font.
struct ChartTextStyles {
    double lyricSize = 16;
    ChartTextStyle lyric, chord, header, comment, commentItalic, tab, tabCaption;

    // `chartFamilies`: the chart font and its fallbacks; none for the application's text font.
    static ChartTextStyles forLyricSize(double lyricSize, const QStringList &chartFamilies = {});
};
