/*
 * Passes published values to subscribers through a stream and keeps error callbacks in a separate
 * list. Only the overload that takes an error callback registers in both, so the other subscribers
 * never hear of a failure.
 */
#pragma once

#include "common/observable/watched_stream.h"
#include "data/repository/watched.h"

#include <list>

// A watched value that the test publishes, or fails, by hand.
template<typename T>
class FakeWatched final : public Watched<T> {
public:
    using ErrorCallback = typename Watched<T>::ErrorCallback;

    void publish(T value) { m_stream.publish(std::move(value)); }
    void fail(std::exception_ptr error)
    {
        // Iterates over a copy because a listener may release its own subscription, which erases
        // it from the list.
        const auto listeners = m_errorListeners;
        for (const ErrorCallback &listener : listeners)
            listener(error);
    }
    std::size_t subscriberCount() const { return m_stream.listenerCount(); }

    [[nodiscard]] Subscription subscribe(typename Watched<T>::Callback callback) override
    {
        return m_stream.subscribe(std::move(callback));
    }
    void subscribe(QObject *owner, typename Watched<T>::Callback callback) override
    {
        m_stream.subscribe(owner, std::move(callback));
    }
    [[nodiscard]] Subscription subscribe(typename Watched<T>::Callback callback, ErrorCallback onError) override
    {
        auto errorEntry = m_errorListeners.insert(m_errorListeners.end(), std::move(onError));
        auto values = std::make_shared<Subscription>(m_stream.subscribe(std::move(callback)));
        // One release undoes both registrations. List iterators survive other insertions and
        // erasures, but the lambda holds this, so the fake must outlive the subscription.
        return Subscription([this, errorEntry, values] {
            m_errorListeners.erase(errorEntry);
            values->release();
        });
    }

private:
    WatchedStream<T> m_stream;
    std::list<ErrorCallback> m_errorListeners;
};
