#pragma once

#include <memory>

// What a coroutine holds of the object that started it: whether that object is still there.
// Copies are cheap and outlive the object safely.
class LifeToken {
public:
    LifeToken() = default;

    bool alive() const { return m_alive && *m_alive; }
    explicit operator bool() const { return alive(); }

private:
    friend class LifeGuard;
    explicit LifeToken(std::shared_ptr<const bool> alive) : m_alive(std::move(alive)) {}

    std::shared_ptr<const bool> m_alive;
};

// The one way a page, dialog, model or service tells the coroutines it starts that it has gone.
// The owner keeps one as a member; each coroutine takes token() before its first co_await and
// returns without touching the owner when the token is no longer alive after any co_await.
// The guard ends when it is destroyed; an owner whose own tear-down may resume a coroutine calls
// end() first in its destructor.
class LifeGuard {
public:
    LifeGuard() = default;
    ~LifeGuard() { end(); }
    LifeGuard(const LifeGuard &) = delete;
    LifeGuard &operator=(const LifeGuard &) = delete;

    LifeToken token() const { return LifeToken(m_alive); }
    void end() { *m_alive = false; }

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
