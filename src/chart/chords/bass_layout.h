#pragma once

#include <optional>
#include <span>
#include <vector>

enum class BassNoteRole { root, fifth, tone };

// One marked position: string index into the tuning (0 = lowest string) and fret 0-4.
struct BassFretPosition {
    int string = 0;
    int fret = 0;
    BassNoteRole role = BassNoteRole::tone;

    friend bool operator==(const BassFretPosition &, const BassFretPosition &) = default;
};

size_t qHash(const BassFretPosition &position, size_t seed = 0);

// The bass fretboard map of a chord: every chord tone or slash-bass position in the first five
// frets, ordered by string and then fret.
class BassLayout {
public:
    BassLayout(std::vector<BassFretPosition> positions, std::optional<int> bassPitchClass, std::vector<int> tuning);

    const std::vector<BassFretPosition> &positions() const { return m_positions; }
    // The chord's slash bass: tells the painter which positions are the bass.
    std::optional<int> bassPitchClass() const { return m_bassPitchClass; }
    // Open-string pitch classes, lowest string first.
    const std::vector<int> &tuning() const { return m_tuning; }

    friend bool operator==(const BassLayout &, const BassLayout &) = default;

private:
    std::vector<BassFretPosition> m_positions;
    std::optional<int> m_bassPitchClass;
    std::vector<int> m_tuning;
};

size_t qHash(const BassLayout &layout, size_t seed = 0);

// Marks open string to fret 4 of every string: chord tones by role (interval 0 root, 7 fifth,
// others tone), then the slash bass as a tone.
BassLayout resolveBassLayoutFor(int rootPitchClass, const std::vector<int> &intervals,
                                std::optional<int> bassPitchClass, std::span<const int> tuning);
