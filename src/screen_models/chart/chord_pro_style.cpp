/*
 * Settles a chart's lyric size and padding by precedence: for the size the style outranks the
 * host, for the padding the host outranks the style.
 */
#include "screen_models/chart/chord_pro_style.h"

#include "screen_models/chart/chart_text_styles.h"

double chartLyricSize(const std::optional<ChordProStyle> &style, std::optional<double> fontSize, double windowWidth)
{
    if (style)
        return style->lyricSize;
    return fontSize ? *fontSize : defaultLyricSizeFor(windowWidth);
}

QMarginsF chartPadding(const std::optional<QMarginsF> &padding, const std::optional<ChordProStyle> &style)
{
    if (padding)
        return *padding;
    if (style)
        return style->padding;
    return {16, 8, 16, 16};
}
