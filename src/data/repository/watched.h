#pragma once

#include "common/observable/subscription.h"

#include <QObject>
#include <exception>
#include <functional>
#include <memory>

// A value read from the library that a subscriber gets at once and again after every change.
// The watch delivers while it is held: a subscriber keeps it as long as its subscription.
template<typename T>
class Watched {
public:
    using Callback = std::function<void(const T &)>;
    // Told each time the source fails to produce a new value; the last value stays current.
    using ErrorCallback = std::function<void(std::exception_ptr)>;

    virtual ~Watched() = default;

    // Lives until the handle is released. A failure reaches the unhandled-error hook.
    [[nodiscard]] virtual Subscription subscribe(Callback callback) = 0;
    // Lives until the owner is destroyed. A failure reaches the unhandled-error hook.
    virtual void subscribe(QObject *owner, Callback callback) = 0;

    // The same, with failures told to onError. A source that cannot fail never calls it.
    [[nodiscard]] virtual Subscription subscribe(Callback callback, ErrorCallback onError)
    {
        static_cast<void>(onError);
        return subscribe(std::move(callback));
    }
    virtual void subscribe(QObject *owner, Callback callback, ErrorCallback onError)
    {
        static_cast<void>(onError);
        subscribe(owner, std::move(callback));
    }
};

template<typename T>
using WatchedPtr = std::shared_ptr<Watched<T>>;
