#pragma once

#include <QStringView>
#include <chrono>

// Where the beat clock stands: the fraction of the current beat (0 <= phase < 1) and the beats
// elapsed since the clock started.
struct BeatPosition {
    double phase = 0;
    double beats = 0;
};

// beats = elapsed / (60 s / bpm), phase = beats - floor(beats). A tempo of 0 or below, or one that
// is not a finite number, is no tempo: the clock stays at beat 0 instead of dividing by it.
BeatPosition beatPositionAt(std::chrono::microseconds elapsed, double bpm);

// The text before the first "/" (all of it without one), trimmed and read as an integer; 4 when
// it is no integer. "6/8" gives 6.
int beatsPerBarFromTimeSignature(QStringView timeSignature);
