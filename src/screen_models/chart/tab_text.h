#pragma once

#include "screen_models/chart/chart_text_styles.h"

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

// The caption of a tab block: its label trimmed and in upper case; "TAB" when the label is
// absent or blank.
QString tabCaptionText(const std::optional<QString> &label);

// The caption's text style: the colour at opacity 0.7, 0.65 of the size but at least 10, 0.5 of
// letter spacing, in the application's text font.
struct TabCaptionStyle {
    QFont font;
    QColor color;
};
TabCaptionStyle tabCaptionStyle(const QColor &color, double size);

// A run of a tab line's ink: each maximal run of "-", "|" and "=" is drawn faint (the colour at
// opacity 0.45), every other run at full colour.
struct TabInkRun {
    int start = 0;
    int length = 0;
    std::optional<QColor> color; // none: the inherited full colour

    bool operator==(const TabInkRun &) const = default;
};
std::vector<TabInkRun> tabInkSpan(const QString &text, const QColor &color);
