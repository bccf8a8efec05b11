#pragma once

#include "media/dock_footprint.h"

// The docked player's size as the pages under the mini player bar see it: set one frame after the
// dock's layout, none while nothing is docked.
class DockFootprintScope final : public DockFootprint {
public:
    ValueHolder<std::optional<QSizeF>> &footprint() override { return m_footprint; }

private:
    ValueHolder<std::optional<QSizeF>> m_footprint;
};
