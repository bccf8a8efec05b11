#pragma once

#include "common/async/fire_and_forget.h"
#include "common/async/task.h"
#include "common/errors.h"

#include <exception>
#include <functional>
#include <memory>
#include <utility>

// What the one listener of a stream is told: each event, each error (the stream goes on), and
// the end.
template<typename T>
struct StreamHandlers {
    std::function<void(const T &)> onEvent;
    std::function<void(std::exception_ptr)> onError;
    std::function<void()> onDone;
};

// The source's end of the one listener's connection: deliveries reach the listener until the
// stream ends or the listener cancels; anything added after that is dropped. A listener may
// cancel from inside a delivery.
template<typename T>
class StreamChannel : public std::enable_shared_from_this<StreamChannel<T>> {
public:
    explicit StreamChannel(StreamHandlers<T> handlers) : m_handlers(std::move(handlers)) {}

    bool isOpen() const { return m_open; }

    void add(const T &event)
    {
        auto keep = this->shared_from_this();
        if (m_open && m_handlers.onEvent)
            m_handlers.onEvent(event);
    }

    // An error without an error handler goes to the unhandled-error hook.
    void addError(std::exception_ptr error)
    {
        auto keep = this->shared_from_this();
        if (!m_open)
            return;
        if (m_handlers.onError)
            m_handlers.onError(error);
        else
            reportUnhandledError(QStringLiteral("stream"), error);
    }

    void close()
    {
        auto keep = this->shared_from_this();
        if (!std::exchange(m_open, false))
            return;
        if (m_handlers.onDone)
            m_handlers.onDone();
    }

    // The listener let go: nothing more is delivered.
    void stopDelivering() { m_open = false; }

private:
    StreamHandlers<T> m_handlers;
    bool m_open = true;
};

// The listener's handle on a stream. Cancelling stops the deliveries at once; the task it
// answers finishes when the source has let go (a network call may take a while to end).
// Destroying an active handle cancels without waiting.
class StreamSubscription {
public:
    StreamSubscription() = default;
    explicit StreamSubscription(std::function<Task<>()> cancel) : m_cancel(std::move(cancel)) {}
    StreamSubscription(StreamSubscription &&other) noexcept : m_cancel(std::exchange(other.m_cancel, nullptr)) {}
    StreamSubscription &operator=(StreamSubscription &&other) noexcept
    {
        if (this != &other) {
            releaseWithoutWaiting();
            m_cancel = std::exchange(other.m_cancel, nullptr);
        }
        return *this;
    }
    StreamSubscription(const StreamSubscription &) = delete;
    StreamSubscription &operator=(const StreamSubscription &) = delete;
    ~StreamSubscription() { releaseWithoutWaiting(); }

    bool isActive() const { return static_cast<bool>(m_cancel); }

    // A second call, or one on an empty handle, finishes at once.
    Task<> cancel()
    {
        auto cancel = std::exchange(m_cancel, nullptr);
        return cancel ? cancel() : finished();
    }

private:
    static Task<> finished() { co_return; }

    void releaseWithoutWaiting()
    {
        if (auto cancel = std::exchange(m_cancel, nullptr))
            fireAndForget(cancel(), QStringLiteral("stream cancel"));
    }

    std::function<Task<>()> m_cancel;
};

namespace detail {
template<typename T>
Task<> cancelStreamChannel(std::shared_ptr<StreamChannel<T>> channel, std::function<Task<>()> release)
{
    channel->stopDelivering();
    if (release)
        co_await release();
}
} // namespace detail

// A stream for exactly one listener: the source starts when it is listened to (a second listen
// is a state error) and stops when the listener cancels.
template<typename T>
class Stream {
public:
    // Starts delivering to the channel; answers how to let go of it (none: nothing to wait for).
    using Open = std::function<std::function<Task<>()>(std::shared_ptr<StreamChannel<T>>)>;

    explicit Stream(Open open) : m_open(std::move(open)) {}

    StreamSubscription listen(StreamHandlers<T> handlers)
    {
        Open open = std::exchange(m_open, nullptr);
        if (!open)
            throw StateError(QStringLiteral("A stream takes one listener"));
        auto channel = std::make_shared<StreamChannel<T>>(std::move(handlers));
        std::function<Task<>()> release = open(channel);
        return StreamSubscription(
            [channel, release = std::move(release)] { return detail::cancelStreamChannel<T>(channel, release); });
    }

private:
    Open m_open;
};
