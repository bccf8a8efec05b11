#pragma once

#include "common/async/fire_and_forget.h"
#include "common/async/life_guard.h"
#include "common/async/object_life.h"
#include "common/async/task.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// A coroutine that works for an owner (a page, dialog, model or service) and never runs on once
// that owner has gone: at each co_await it checks the owner's LifeToken before resuming, and when
// the owner went meanwhile, its frame is destroyed where it waits (its locals' destructors run)
// instead of resumed. No check is written by hand, so none can be forgotten.
//
// The owner is the coroutine's first argument: for a member coroutine the object itself, for a free
// one an object or a pointer to it. An owner with a LifeGuard offers lifeToken() (and ends it first
// in its destructor); a Qt object without one is owner until it deletes its children. A LifeToken
// may stand for the owner too.
//     OwnedTask<> SongPage::save() { Task<> write = m_songs.update(...); co_await write; m_saved = true; }
//
// Like Task, it starts at once and runs on when dropped. It awaits Tasks, other OwnedTasks and
// plain awaiters (Completion, NextEvent, Delay) bound to a named local, as Task does.
// A plain Task or another owner's coroutine awaiting a task whose owner went gets OwnerGone;
// fireAndForget takes that as an ending, not a failure.

// The awaited work's owner went before it finished: it neither finished nor failed.
struct OwnerGone {};

template<typename T = void>
class OwnedTask;

namespace detail {

// The outcome of an owned coroutine, kept apart from its frame so that the frame can end
// itself (finished, or dropped where it waited) while its task and awaiters still read it.
template<typename T>
struct OwnedOutcome {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    std::variant<std::monostate, Value, std::exception_ptr, OwnerGone> result;
    std::vector<std::coroutine_handle<>> waiters;

    bool finished() const { return result.index() != 0; }

    void release()
    {
        for (std::coroutine_handle<> waiter : std::exchange(waiters, {}))
            waiter.resume();
    }

    T take()
    {
        if (result.index() == 2)
            std::rethrow_exception(std::get<2>(result));
        if (result.index() == 3)
            throw OwnerGone{};
        if constexpr (!std::is_void_v<T>)
            return std::move(std::get<1>(result));
    }
};

template<typename T>
struct OwnedTaskAwaiter {
    OwnedOutcome<T> *outcome;
    bool await_ready() const noexcept { return outcome->finished(); }
    void await_suspend(std::coroutine_handle<> waiter) { outcome->waiters.push_back(waiter); }
    T await_resume() { return outcome->take(); }
};

// The owner's token: a LifeToken itself, an object (or a pointer to one) that offers lifeToken(),
// or else a Qt object (or a pointer to one), which lives until it deletes its children.
template<typename Owner>
LifeToken ownerLifeToken(const Owner &owner)
{
    if constexpr (std::is_same_v<std::remove_cv_t<Owner>, LifeToken>)
        return owner;
    else if constexpr (requires { { owner->lifeToken() } -> std::same_as<LifeToken>; })
        return owner->lifeToken();
    else if constexpr (requires { { owner.lifeToken() } -> std::same_as<LifeToken>; })
        return owner.lifeToken();
    else if constexpr (std::is_convertible_v<Owner, const QObject *>)
        return lifeTokenOf(*const_cast<QObject *>(static_cast<const QObject *>(owner)));
    else if constexpr (std::is_convertible_v<const Owner *, const QObject *>)
        return lifeTokenOf(const_cast<QObject &>(static_cast<const QObject &>(owner)));
    else
        static_assert(sizeof(Owner) == 0, "an owned coroutine's first argument is its owner: a LifeToken, an object with lifeToken() or a Qt object");
}

// A coroutine of its own that waits in place of the owned one and then resumes it, or drops it
// when its owner went. It ends itself.
struct Relay {
    struct promise_type {
        Relay get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
};

// Suspends the relay on the owned coroutine's awaiter.
template<typename Inner>
struct SuspendOn {
    Inner *inner;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> relay)
    {
        static_assert(std::is_void_v<decltype(inner->await_suspend(relay))>, "an awaiter whose await_suspend returns nothing");
        inner->await_suspend(relay);
    }
    void await_resume() const noexcept {}
};

template<typename Inner, typename Promise>
Relay resumeWhileOwned(Inner *inner, std::coroutine_handle<Promise> waiting)
{
    SuspendOn<Inner> suspended{inner};
    co_await suspended;
    if (waiting.promise().ownerAlive())
        waiting.resume();
    else
        Promise::drop(waiting);
}

// An awaiter the co_await's operand is itself, used through a pointer: the operand outlives the
// suspension (a named local, or a temporary of the co_await's full expression).
template<typename Awaiter>
struct AwaiterRef {
    Awaiter *awaiter;
    bool await_ready() { return awaiter->await_ready(); }
    void await_suspend(std::coroutine_handle<> waiter) { awaiter->await_suspend(waiter); }
    decltype(auto) await_resume() { return awaiter->await_resume(); }
};

template<typename Operand>
auto innerAwaiter(Operand &operand)
{
    if constexpr (requires { operand.operator co_await(); })
        return operand.operator co_await();
    else if constexpr (requires { operand.await_ready(); })
        return AwaiterRef<Operand>{&operand};
    else
        static_assert(sizeof(Operand) == 0, "an owned coroutine awaits a Task, an OwnedTask or an awaiter: wrap this in a Task");
}

// What every co_await of an owned coroutine becomes. Trivially destructible, so g++ 12 destroying
// it twice does no harm.
template<typename Inner>
struct OwnerCheckedAwaiter {
    static_assert(std::is_trivially_destructible_v<Inner>);
    Inner inner;

    bool await_ready() { return inner.await_ready(); }
    template<typename Promise>
    void await_suspend(std::coroutine_handle<Promise> waiting)
    {
        resumeWhileOwned(&inner, waiting);
    }
    decltype(auto) await_resume() { return inner.await_resume(); }
};

template<typename T>
class OwnedPromiseBase {
public:
    template<typename Owner, typename... Rest>
    explicit OwnedPromiseBase(Owner &owner, Rest &...)
        : m_life(ownerLifeToken(owner))
    {
    }

    OwnedTask<T> get_return_object();
    std::suspend_never initial_suspend() const noexcept { return {}; }

    struct FinalSuspend {
        bool await_ready() const noexcept { return false; }
        template<typename Promise>
        void await_suspend(std::coroutine_handle<Promise> finished) noexcept
        {
            const std::shared_ptr<OwnedOutcome<T>> outcome = finished.promise().outcome();
            finished.destroy();
            outcome->release();
        }
        void await_resume() const noexcept {}
    };
    FinalSuspend final_suspend() const noexcept { return {}; }

    void unhandled_exception() { m_outcome->result.template emplace<2>(std::current_exception()); }

    template<typename Operand>
    auto await_transform(Operand &&operand)
    {
        using Inner = decltype(innerAwaiter(operand));
        return OwnerCheckedAwaiter<Inner>{innerAwaiter(operand)};
    }

    bool ownerAlive() const { return m_life.alive(); }
    const std::shared_ptr<OwnedOutcome<T>> &outcome() const { return m_outcome; }

    // Ends the coroutine where it waits without resuming it: its frame goes, and those awaiting
    // it learn that its owner went.
    template<typename Promise>
    static void drop(std::coroutine_handle<Promise> waiting)
    {
        const std::shared_ptr<OwnedOutcome<T>> outcome = waiting.promise().outcome();
        outcome->result.template emplace<3>();
        waiting.destroy();
        outcome->release();
    }

protected:
    LifeToken m_life;
    std::shared_ptr<OwnedOutcome<T>> m_outcome = std::make_shared<OwnedOutcome<T>>();
};

template<typename T>
class OwnedPromise final : public OwnedPromiseBase<T> {
public:
    using OwnedPromiseBase<T>::OwnedPromiseBase;

    void return_value(T value) { this->m_outcome->result.template emplace<1>(std::move(value)); }
};

template<>
class OwnedPromise<void> final : public OwnedPromiseBase<void> {
public:
    using OwnedPromiseBase<void>::OwnedPromiseBase;

    void return_void() { m_outcome->result.template emplace<1>(); }
};

} // namespace detail

template<typename T>
class [[nodiscard]] OwnedTask {
public:
    using promise_type = detail::OwnedPromise<T>;
    using value_type = T;

    bool isReady() const { return m_outcome->finished(); }

    // Gives the value, rethrows the failure, or throws OwnerGone.
    detail::OwnedTaskAwaiter<T> operator co_await() const noexcept { return {m_outcome.get()}; }

private:
    friend class detail::OwnedPromiseBase<T>;
    explicit OwnedTask(std::shared_ptr<detail::OwnedOutcome<T>> outcome) : m_outcome(std::move(outcome)) {}

    std::shared_ptr<detail::OwnedOutcome<T>> m_outcome;
};

template<typename T>
OwnedTask<T> detail::OwnedPromiseBase<T>::get_return_object()
{
    return OwnedTask<T>(m_outcome);
}

namespace detail {
template<typename T>
Task<> guardOwnedTask(OwnedTask<T> task, QString context)
{
    try {
        co_await task;
    } catch (const OwnerGone &) {
        // The work ended with its owner: nothing failed.
    } catch (...) {
        reportUnhandledError(context, std::current_exception());
    }
}
} // namespace detail

// Lets the task run to its end, or to its owner's, without an awaiting caller; its exception goes
// to the unhandled-error hook.
template<typename T>
void fireAndForget(OwnedTask<T> task, const QString &context = QString())
{
    detail::guardOwnedTask(std::move(task), context);
}

// The task as a plain Task, for an interface that takes one.
template<typename T>
Task<T> plainTask(OwnedTask<T> task)
{
    if constexpr (std::is_void_v<T>)
        co_await task;
    else
        co_return co_await task;
}
