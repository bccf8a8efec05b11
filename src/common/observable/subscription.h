/*
 * Runs an end callback at most once: release, the destructor and move assignment onto an active
 * handle empty m_end by the same step, and a moved-from handle holds nothing.
 */
#pragma once

#include <functional>
#include <utility>

// A live subscription; releasing or destroying the handle ends it.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> end) : m_end(std::move(end)) {}
    Subscription(Subscription &&other) noexcept : m_end(std::exchange(other.m_end, nullptr)) {}
    Subscription &operator=(Subscription &&other) noexcept
    {
        if (this != &other) {
            release();
            m_end = std::exchange(other.m_end, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    ~Subscription() { release(); }

    void release()
    {
        // Emptied before the call, so an end() that comes back to release finds nothing to run.
        if (auto end = std::exchange(m_end, nullptr))
            end();
    }
    bool isActive() const { return static_cast<bool>(m_end); }

private:
    std::function<void()> m_end;
};
