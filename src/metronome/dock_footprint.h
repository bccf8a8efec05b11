#pragma once

#include "common/observable/value_holder.h"

#include <QSizeF>
#include <optional>

// The size of the docked mini player while one is docked; the metronome moves out of its way.
class DockFootprint {
public:
    virtual ~DockFootprint() = default;
    virtual ValueHolder<std::optional<QSizeF>> &footprint() = 0;
};

// Until the docked players arrive: never a player.
class NoDockFootprint final : public DockFootprint {
public:
    ValueHolder<std::optional<QSizeF>> &footprint() override { return m_none; }

private:
    ValueHolder<std::optional<QSizeF>> m_none;
};
