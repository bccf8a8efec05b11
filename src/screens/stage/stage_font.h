#pragma once

#include <QFont>

// The stage's texts are sized in points, so they follow the screen's text scaling.
inline QFont stageFont(QFont font, double points, QFont::Weight weight, bool italic = false)
{
    font.setPointSizeF(points);
    font.setWeight(weight);
    font.setItalic(italic);
    return font;
}
