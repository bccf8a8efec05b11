#pragma once

#include "chart/chords/fret_barre.h"
#include "chart/chords/fret_list.h"
#include <vector>

using GuitarBarre = FretBarre;
using GuitarFrets = FretList<6>;

// The fingering a six-string chord diagram shows; frets lowest string first.
class GuitarShape {
public:
    GuitarShape(GuitarFrets frets, int baseFret, std::vector<GuitarBarre> barres = {});

    const GuitarFrets &frets() const { return m_frets; }
    // The fret drawn at the top of the diagram, at least 1.
    int baseFret() const { return m_baseFret; }
    const std::vector<GuitarBarre> &barres() const { return m_barres; }
    // How many fret rows the diagram draws: 4 or 5.
    int fretRows() const;

    friend bool operator==(const GuitarShape &, const GuitarShape &) = default;

private:
    GuitarFrets m_frets;
    int m_baseFret;
    std::vector<GuitarBarre> m_barres;
};

size_t qHash(const GuitarShape &shape, size_t seed = 0);
