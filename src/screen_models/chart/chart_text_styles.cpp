/*
 * Builds the fonts and metrics that chart text is measured and drawn with. forLyricSize scales the
 * styles from one lyric size, and chartFont turns logical pixels into points at the screen's DPI.
 * Each ChartTextStyle takes its metrics when it is constructed and then remembers the text widths
 * it has measured.
 */
#include "screen_models/chart/chart_text_styles.h"

#include "screen_models/chart/tab_text.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace {

constexpr double kWideWindowPx = 1400;
constexpr double kMediumWindowPx = 800;
constexpr double kStandardDpi = 96;
constexpr double kHeaderLetterSpacingPx = 1.2;

// The DPI Qt turns point sizes into pixels with.
double fontDpi()
{
    // There may be no primary screen, in which case the standard 96 is used.
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : kStandardDpi;
}

} // namespace

double defaultLyricSizeFor(double windowWidth)
{
    if (windowWidth >= kWideWindowPx)
        return 28;
    if (windowWidth >= kMediumWindowPx)
        return 22;
    return 16;
}

QFont chartFont(const QStringList &families, double pixelSize, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    if (!families.isEmpty())
        font.setFamilies(families);
    // Qt multiplies points by DPI / 72, so this cancels out: 16 pixels is 12 points at 96 DPI and
    // 8 points at 144, both drawn 16 pixels high.
    font.setPointSizeF(pixelSize * 72.0 / fontDpi());
    font.setWeight(weight);
    // Clears any letter spacing inherited from the application font; headers set their own
    // afterwards.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return font;
}

QStringList tabFontFamilies()
{
    return {QStringLiteral("JetBrains Mono"), QStringLiteral("Consolas"), QStringLiteral("Menlo"), QStringLiteral("Courier New"),
            QStringLiteral("monospace")};
}

// Members are initialised in the order they are declared, so font must stay declared ahead of
// metrics, and metrics ahead of the two values read from it.
ChartTextStyle::ChartTextStyle(QFont styleFont)
    : font(std::move(styleFont)), metrics(font), lineHeight(metrics.height()), ascent(metrics.ascent())
{
}

double ChartTextStyle::width(const QString &text) const
{
    if (text.isEmpty())
        return 0;
    // The key is the text alone, so the font of a style, or of a copy sharing its widths, must not
    // change once something was measured.
    const auto known = m_widths->constFind(text);
    if (known != m_widths->constEnd())
        return *known;
    return *m_widths->insert(text, metrics.horizontalAdvance(text));
}

ChartTextStyles ChartTextStyles::forLyricSize(double lyricSize, const QStringList &chartFamilies)
{
    const double size = lyricSize;
    ChartTextStyles styles;
    styles.lyricSize = size;
    styles.lyric = ChartTextStyle(chartFont(chartFamilies, size));
    styles.chord = ChartTextStyle(chartFont(chartFamilies, 0.85 * size, QFont::Bold));
    QFont header = chartFont(chartFamilies, 0.75 * size, QFont::Bold);
    // Spacing has to be set before the style is built, or its metrics would miss it.
    header.setLetterSpacing(QFont::AbsoluteSpacing, kHeaderLetterSpacingPx);
    styles.header = ChartTextStyle(header);
    QFont comment = chartFont(chartFamilies, 0.9 * size);
    // The upright style takes its copy of the font before the italic flag is set on the local one.
    styles.comment = ChartTextStyle(comment);
    comment.setItalic(true);
    styles.commentItalic = ChartTextStyle(comment);
    QFont tab = chartFont(tabFontFamilies(), size);
    tab.setStyleHint(QFont::Monospace);
    // No ligatures: JetBrains Mono would join "|-", "-|" and "==" into junction glyphs, and a staff shows each character.
    tab.setStyleStrategy(QFont::PreferNoShaping);
    styles.tab = ChartTextStyle(tab);
    // Only the font of the caption style is used, so the colour passed does not matter.
    styles.tabCaption = ChartTextStyle(tabCaptionStyle(QColor(), size).font);
    return styles;
}
