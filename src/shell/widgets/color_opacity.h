#pragma once

#include <QColor>

// The colour with its alpha set to the opacity (0 to 1).
inline QColor atOpacity(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}
