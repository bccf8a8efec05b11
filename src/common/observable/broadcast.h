#pragma once

#include "common/observable/listeners.h"

// Events for many listeners without replay: a late listener gets no earlier event.
template<typename T>
class Broadcast {
public:
    void publish(const T &event) { m_listeners.deliver(event); }

    void subscribe(QObject *owner, typename Listeners<T>::Callback callback)
    {
        m_listeners.add(owner, std::move(callback));
    }
    [[nodiscard]] Subscription subscribe(typename Listeners<T>::Callback callback)
    {
        return m_listeners.add(std::move(callback));
    }

    std::size_t listenerCount() const { return m_listeners.size(); }

private:
    Listeners<T> m_listeners;
};
