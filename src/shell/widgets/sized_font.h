#pragma once

#include <QFont>
#include <cmath>

// The font at a logical pixel size, rounded to whole pixels, and a weight.
inline QFont sizedFont(QFont font, qreal pixelSize, QFont::Weight weight = QFont::Normal)
{
    font.setPixelSize(static_cast<int>(std::lround(pixelSize)));
    font.setWeight(weight);
    return font;
}
