#pragma once

#include "common/observable/value_holder.h"

#include <QSizeF>
#include <optional>

// The size of the player docked over the pages while one is docked; floating overlays of the
// pages, the metronome's among them, keep clear of it.
class DockFootprint {
public:
    virtual ~DockFootprint() = default;
    virtual ValueHolder<std::optional<QSizeF>> &footprint() = 0;
};

// Pages outside a mini player bar: never a docked player.
class NoDockFootprint final : public DockFootprint {
public:
    ValueHolder<std::optional<QSizeF>> &footprint() override { return m_none; }

private:
    ValueHolder<std::optional<QSizeF>> m_none;
};
