/*
 * Holds a six-string fingering, derives its diagram height and hashes the same three fields that
 * equality compares.
 */
#include "chart/chords/guitar_shape.h"

#include <algorithm>

GuitarShape::GuitarShape(GuitarFrets frets, int baseFret, std::vector<GuitarBarre> barres)
    : m_frets(frets), m_baseFret(baseFret), m_barres(std::move(barres))
{
}

int GuitarShape::fretRows() const
{
    int highest = m_baseFret;
    for (const std::optional<int> &fret : m_frets) {
        if (fret)
            highest = std::max(highest, *fret);
    }
    // Base 5 with highest fret 7 spans 3 rows and still draws 4.
    return std::clamp(highest - m_baseFret + 1, 4, 5);
}

size_t qHash(const GuitarShape &shape, size_t seed)
{
    return qHashMulti(seed, shape.baseFret(), hashFrets(shape.frets()), hashList(shape.barres()));
}
