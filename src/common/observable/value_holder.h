#pragma once

#include "common/observable/listeners.h"

// Holds one value and tells its listeners when it really changes; no replay on subscribe.
template<typename T>
class ValueHolder {
public:
    explicit ValueHolder(T initial = T()) : m_value(std::move(initial)) {}

    const T &value() const { return m_value; }

    void set(T next)
    {
        if (next == m_value)
            return;
        m_value = std::move(next);
        m_listeners.deliver(m_value);
    }

    void subscribe(QObject *owner, typename Listeners<T>::Callback callback)
    {
        m_listeners.add(owner, std::move(callback));
    }
    [[nodiscard]] Subscription subscribe(typename Listeners<T>::Callback callback)
    {
        return m_listeners.add(std::move(callback));
    }

private:
    T m_value;
    Listeners<T> m_listeners;
};
