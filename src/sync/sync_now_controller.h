#pragma once

#include "common/observable/value_holder.h"

// Something that syncs a band now: the active band's engines.
class SyncNowTarget {
public:
    virtual ~SyncNowTarget() = default;
    virtual void syncNow() = 0;
};

// Carries the sync-now action of the active band from the app home, which owns the band's
// engines, to the screens that offer it. Listeners are told when the handler changes.
class SyncNowController {
public:
    // None clears it; the same handler again changes nothing.
    void setHandler(SyncNowTarget *handler) { m_handler.set(handler); }
    bool hasHandler() const { return m_handler.value() != nullptr; }
    // Does nothing without a handler.
    void syncNow()
    {
        if (SyncNowTarget *handler = m_handler.value())
            handler->syncNow();
    }
    ValueHolder<SyncNowTarget *> &handler() { return m_handler; }

private:
    ValueHolder<SyncNowTarget *> m_handler{nullptr};
};
