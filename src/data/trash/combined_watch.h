/*
 * Joins two watched sources into one broadcast that runs only while someone listens. Each
 * subscribe registers the error listener, then the value listener, and then calls start(), which
 * subscribes to both sources on the first call. Deliveries are kept in m_a and m_b, and
 * emitCombined() passes the combined value on. When a listener goes, stopWhenUnheard() checks
 * whether any value listener is left. Instances have to be owned by a shared_ptr, because the
 * clean-up callbacks reach the object through weak_from_this().
 */
#pragma once

#include "common/async/fire_and_forget.h"
#include "common/observable/listeners.h"
#include "data/repository/watched.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>

// A broadcast of a value made from the latest values of two watched sources: nothing is
// subscribed before the first listener, each delivery of either source emits once both have
// delivered, a failure of either is told to every listener, and the sources are let go when
// the last listener leaves.
template<typename A, typename B, typename T>
class CombinedWatch final : public Watched<T>, public std::enable_shared_from_this<CombinedWatch<A, B, T>> {
public:
    using Combine = std::function<T(const A &, const B &)>;

    CombinedWatch(WatchedPtr<A> first, WatchedPtr<B> second, Combine combine)
        : m_first(std::move(first)), m_second(std::move(second)), m_combine(std::move(combine))
    {
    }

    [[nodiscard]] Subscription subscribe(typename Watched<T>::Callback callback) override
    {
        return subscribe(std::move(callback), {});
    }

    void subscribe(QObject *owner, typename Watched<T>::Callback callback) override
    {
        subscribe(owner, std::move(callback), {});
    }

    [[nodiscard]] Subscription subscribe(typename Watched<T>::Callback callback, typename Watched<T>::ErrorCallback onError) override
    {
        // Both listeners are added before start(), so a value or failure that a source delivers
        // while it is being subscribed to already reaches them.
        auto errors = std::make_shared<Subscription>(m_errors.add(errorCallbackOrHook(std::move(onError), kContext)));
        auto values = std::make_shared<Subscription>(m_listeners.add(std::move(callback)));
        start();
        // The value listener is released before the check, which would otherwise still count it.
        // The weak pointer keeps the handle from prolonging the watch's life and makes a release
        // after its end harmless.
        return Subscription([weak = this->weak_from_this(), values, errors] {
            values->release();
            errors->release();
            if (auto self = weak.lock())
                self->stopWhenUnheard();
        });
    }

    void subscribe(QObject *owner, typename Watched<T>::Callback callback, typename Watched<T>::ErrorCallback onError) override
    {
        m_errors.add(owner, errorCallbackOrHook(std::move(onError), kContext));
        m_listeners.add(owner, std::move(callback));
        // A listener bound to an owner gets no handle to release, so the owner's destruction is
        // the moment to check whether anyone is left.
        QObject::connect(owner, &QObject::destroyed, [weak = this->weak_from_this()] {
            if (auto self = weak.lock())
                self->stopWhenUnheard();
        });
        start();
    }

private:
    void start()
    {
        if (m_running)
            return;
        // Set before the sources are subscribed to, so that a subscribe() made from inside an
        // early delivery does not start them a second time.
        m_running = true;
        const auto failed = [this](std::exception_ptr error) { m_errors.deliver(error); };
        m_firstSubscription = m_first->subscribe(
            [this](const A &value) {
                m_a = value;
                emitCombined();
            },
            failed);
        m_secondSubscription = m_second->subscribe(
            [this](const B &value) {
                m_b = value;
                emitCombined();
            },
            failed);
    }

    void stopWhenUnheard()
    {
        // Counts value listeners only. The m_running check makes a repeated call do nothing.
        if (m_listeners.size() != 0 || !m_running)
            return;
        m_running = false;
        m_firstSubscription.release();
        m_secondSubscription.release();
        // Forgotten so that a restart waits for a new value from both sources instead of pairing a
        // new one with one from the earlier run.
        m_a.reset();
        m_b.reset();
    }

    void emitCombined()
    {
        if (m_a && m_b)
            m_listeners.deliver(m_combine(*m_a, *m_b));
    }

    WatchedPtr<A> m_first;
    WatchedPtr<B> m_second;
    Combine m_combine;
    static inline const QString kContext = QStringLiteral("combined watch");

    Listeners<T> m_listeners;
    Listeners<std::exception_ptr> m_errors;
    Subscription m_firstSubscription;
    Subscription m_secondSubscription;
    std::optional<A> m_a;
    std::optional<B> m_b;
    bool m_running = false;
};
