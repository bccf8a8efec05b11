#pragma once

#include <random>

// The seeded source of a simulation's schedule: every choice of a run is drawn here, in order.
struct ScheduleRandom {
    explicit ScheduleRandom(std::mt19937_64::result_type seed) : engine(seed) {}

    int below(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(engine); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(engine) < p; }

    std::mt19937_64 engine;
};
