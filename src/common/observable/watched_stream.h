#pragma once

#include "common/observable/listeners.h"

#include <optional>

// A stream that gives each new listener its current value at once, then every value
// its source emits, equal ones included.
template<typename T>
class WatchedStream {
public:
    void publish(T value)
    {
        m_current = std::move(value);
        m_listeners.deliver(*m_current);
    }

    const std::optional<T> &current() const { return m_current; }

    // Without deliverCurrent the subscriber waits for the next published value.
    void subscribe(QObject *owner, typename Listeners<T>::Callback callback, bool deliverCurrent = true)
    {
        const quint64 id = m_listeners.add(owner, std::move(callback));
        if (m_current && deliverCurrent)
            m_listeners.deliverTo(id, *m_current);
    }
    [[nodiscard]] Subscription subscribe(typename Listeners<T>::Callback callback, bool deliverCurrent = true)
    {
        auto callbackCopy = callback;
        Subscription subscription = m_listeners.add(std::move(callback));
        if (m_current && deliverCurrent)
            callbackCopy(*m_current);
        return subscription;
    }

    std::size_t listenerCount() const { return m_listeners.size(); }

private:
    std::optional<T> m_current;
    Listeners<T> m_listeners;
};
