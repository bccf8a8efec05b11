#pragma once

#include "shell/window/window_placement.h"

#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

// The connected displays and the pointer, as the window placement asks for them.
class DisplayInfo {
public:
    virtual ~DisplayInfo() = default;

    // In the order the platform lists them.
    virtual std::vector<WindowPlacementDisplay> allDisplays() const = 0;
    // Empty when the platform names none.
    virtual QString primaryDisplayId() const = 0;
    virtual std::optional<QPointF> cursorPoint() const = 0;
};
