#pragma once

#include "chart/chords/fret_barre.h"
#include "chart/chords/fret_list.h"
#include <array>
#include <vector>

using UkuleleBarre = FretBarre;
using UkuleleFrets = FretList<4>;
using UkuleleTuning = std::array<int, 4>;

// The fingering a four-string ukulele diagram shows, frets in playing order (fourth string
// first), with the open-string pitch classes it is drawn for.
class UkuleleShape {
public:
    UkuleleShape(UkuleleFrets frets, int baseFret, UkuleleTuning tuning, std::vector<UkuleleBarre> barres = {});

    const UkuleleFrets &frets() const { return m_frets; }
    int baseFret() const { return m_baseFret; }
    const std::vector<UkuleleBarre> &barres() const { return m_barres; }
    const UkuleleTuning &tuning() const { return m_tuning; }

    friend bool operator==(const UkuleleShape &, const UkuleleShape &) = default;

private:
    UkuleleFrets m_frets;
    int m_baseFret;
    std::vector<UkuleleBarre> m_barres;
    UkuleleTuning m_tuning;
};

size_t qHash(const UkuleleShape &shape, size_t seed = 0);
