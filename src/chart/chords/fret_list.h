#pragma once

#include <QHashFunctions>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

// One entry per string: nothing = muted, 0 = open, n = absolute fret (or an offset in a movable form).
template <std::size_t Strings>
using FretList = std::array<std::optional<int>, Strings>;

// Fret tables write a muted string as a player does: x.
namespace fret_table_marks {
inline constexpr std::nullopt_t x = std::nullopt;
}

template <std::size_t Strings>
size_t hashFrets(const FretList<Strings> &frets, size_t seed = 0)
{
    size_t hash = seed;
    for (const std::optional<int> &fret : frets)
        hash = qHashMulti(hash, fret.has_value(), fret.value_or(0));
    return hash;
}

template <typename T>
size_t hashList(const T &values, size_t seed = 0)
{
    return qHashRange(values.begin(), values.end(), seed);
}
