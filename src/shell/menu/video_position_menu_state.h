#pragma once

#include <functional>

// Whether the docked video can be reset to its place, and the reset; bound by the root.
class VideoPositionMenuState {
public:
    void bind(std::function<bool()> isAvailable, std::function<void()> reset)
    {
        m_isAvailable = std::move(isAvailable);
        m_reset = std::move(reset);
    }
    bool isAvailable() const { return m_isAvailable && m_isAvailable(); }
    void reset() const
    {
        if (m_reset)
            m_reset();
    }

private:
    std::function<bool()> m_isAvailable;
    std::function<void()> m_reset;
};
