#pragma once

#include "shell/window/display_info.h"

// The displays as Qt lists them: each screen's name as its id and its available geometry as its
// visible bounds; the pointer from QCursor.
class QtDisplayInfo final : public DisplayInfo {
public:
    std::vector<WindowPlacementDisplay> allDisplays() const override;
    QString primaryDisplayId() const override;
    std::optional<QPointF> cursorPoint() const override;
};
