#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where the help box sits next to the suggestion list.
enum class IntellisenseHelpSide { Right, Left, Below };

struct IntellisensePlacement {
    // The popup's top-left corner from the view's origin.
    QPointF offset;
    IntellisenseHelpSide side = IntellisenseHelpSide::Right;

    bool operator==(const IntellisensePlacement &) const = default;
};

// The help box's size as placement counts it, and the gap between caret, list and help box.
inline constexpr QSizeF kIntellisenseHelpSize{250, 94};
inline constexpr double kIntellisenseGapPx = 4;

// Places the popup (a list of the given size, zero with help alone, and the help box) under the
// caret with the help box to the right of the list; left of it near the right edge when the list
// still fits; else below the list. Above the caret where it would leave the bounds below.
IntellisensePlacement computeIntellisensePlacement(const QRectF &bounds, const QRectF &caret, const QSizeF &list);
