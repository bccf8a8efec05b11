#pragma once

// A pitch class in 0..11, also for negative sums.
constexpr int wrapPitchClass(int value)
{
    return ((value % 12) + 12) % 12;
}
