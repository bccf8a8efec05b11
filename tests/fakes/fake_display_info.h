/*
 * Answers questions about displays from plain fields that a test can change at any time, starting
 * with one 1600 by 1000 display that is also the primary one.
 */
#pragma once

#include "shell/window/display_info.h"

#include <stdexcept>

// Displays and a pointer that a test sets.
class FakeDisplayInfo final : public DisplayInfo {
public:
    std::vector<WindowPlacementDisplay> displays{{QStringLiteral("main"), QRectF(0, 0, 1600, 1000)}};
    QString primaryId = QStringLiteral("main");
    std::optional<QPointF> cursor;
    // Makes allDisplays throw; the primary id and the pointer are still answered.
    bool fail = false;

    std::vector<WindowPlacementDisplay> allDisplays() const override
    {
        if (fail)
            throw std::runtime_error("display information unavailable");
        return displays;
    }
    QString primaryDisplayId() const override { return primaryId; }
    std::optional<QPointF> cursorPoint() const override { return cursor; }
};
