#pragma once

#include <concepts>
#include <optional>
#include <utility>

// A copy-with-changes argument for a field that may be null: left out it keeps the
// field, given std::nullopt it clears the field, given a value it replaces it.
template<typename T>
class OptionalChange {
public:
    OptionalChange() = default;
    OptionalChange(std::nullopt_t) : m_given(true) {}
    template<typename U>
        requires std::constructible_from<T, U &&>
    OptionalChange(U &&value) : m_given(true), m_value(T(std::forward<U>(value)))
    {
    }
    OptionalChange(std::optional<T> value) : m_given(true), m_value(std::move(value)) {}

    std::optional<T> applyTo(const std::optional<T> &current) const { return m_given ? m_value : current; }

private:
    bool m_given = false;
    std::optional<T> m_value;
};

// The same for a field that is always present: std::nullopt or nothing keeps it.
template<typename T>
T changedOr(const std::optional<T> &change, const T &current)
{
    return change ? *change : current;
}
