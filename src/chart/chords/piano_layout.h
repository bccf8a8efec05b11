#pragma once

#include <optional>
#include <vector>

// The keys a piano keyboard marks for a chord: its pitch classes in interval order, and the bass.
class PianoLayout {
public:
    PianoLayout(std::vector<int> pitchClasses, std::optional<int> bassPitchClass);

    const std::vector<int> &pitchClasses() const { return m_pitchClasses; }
    std::optional<int> bassPitchClass() const { return m_bassPitchClass; }

    // The same keys mark the same chord whatever their order.
    friend bool operator==(const PianoLayout &a, const PianoLayout &b);

private:
    std::vector<int> m_pitchClasses;
    std::optional<int> m_bassPitchClass;
};

size_t qHash(const PianoLayout &layout, size_t seed = 0);

PianoLayout resolvePianoLayoutFor(int rootPitchClass, const std::vector<int> &intervals,
                                  std::optional<int> bassPitchClass);
