#pragma once

#include <QString>
#include <array>
#include <span>

// Open-string pitch classes (0-11 from C), lowest string first for guitar and bass, playing
// order (fourth string first) for ukulele.
inline constexpr std::array<int, 6> kStandardGuitarTuning{4, 9, 2, 7, 11, 4};
inline constexpr std::array<int, 4> kStandardUkuleleTuning{7, 0, 4, 9};
inline constexpr std::array<int, 4> kBaritoneUkuleleTuning{2, 7, 11, 4};
inline constexpr std::array<int, 4> kFourStringBassTuning{4, 9, 2, 7};
inline constexpr std::array<int, 5> kFiveStringBassTuning{11, 4, 9, 2, 7};
inline constexpr std::array<int, 6> kSixStringBassTuning{11, 4, 9, 2, 7, 0};

// The tuning label: each pitch class's sharp spelling, joined with no separator ("EADG").
QString spellTuning(std::span<const int> pitchClasses);
