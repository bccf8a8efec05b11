#pragma once

#include <optional>

// A string that is not played, in the fret tables of the voicing tests.
inline constexpr std::nullopt_t x = std::nullopt;
