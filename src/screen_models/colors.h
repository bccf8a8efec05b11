#pragma once

#include <QColor>

// The colour with its alpha scaled by opacity (0 to 1), for painting a tint over a surface.
inline QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}
