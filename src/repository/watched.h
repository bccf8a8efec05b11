#pragma once

#include "common/observable/subscription.h"

#include <QObject>
#include <functional>
#include <memory>

// A value read from the library that a subscriber gets at once and again after every change.
template<typename T>
class Watched {
public:
    using Callback = std::function<void(const T &)>;

    virtual ~Watched() = default;

    // Lives until the handle is released.
    [[nodiscard]] virtual Subscription subscribe(Callback callback) = 0;
    // Lives until the owner is destroyed.
    virtual void subscribe(QObject *owner, Callback callback) = 0;
};

template<typename T>
using WatchedPtr = std::shared_ptr<Watched<T>>;
