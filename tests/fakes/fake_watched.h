#pragma once

#include "common/observable/watched_stream.h"
#include "repository/watched.h"

// A watched value that the test publishes by hand.
template<typename T>
class FakeWatched final : public Watched<T> {
public:
    void publish(T value) { m_stream.publish(std::move(value)); }
    std::size_t subscriberCount() const { return m_stream.listenerCount(); }

    [[nodiscard]] Subscription subscribe(typename Watched<T>::Callback callback) override
    {
        return m_stream.subscribe(std::move(callback));
    }
    void subscribe(QObject *owner, typename Watched<T>::Callback callback) override
    {
        m_stream.subscribe(owner, std::move(callback));
    }

private:
    WatchedStream<T> m_stream;
};
