#pragma once

#include <QString>
#include <chrono>

// Whole minutes without leading zeros, a colon and the seconds in two digits: "0:00", "3:07", "61:40".
QString formatPlaybackTime(std::chrono::milliseconds time);
