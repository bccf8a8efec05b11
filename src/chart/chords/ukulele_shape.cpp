/*
 * Constructs ukulele shapes and hashes them over the same four fields that equality compares, so a
 * lookup key covers the tuning too.
 */
#include "chart/chords/ukulele_shape.h"

UkuleleShape::UkuleleShape(UkuleleFrets frets, int baseFret, UkuleleTuning tuning, std::vector<UkuleleBarre> barres)
    : m_frets(frets), m_baseFret(baseFret), m_barres(std::move(barres)), m_tuning(tuning)
{
}

size_t qHash(const UkuleleShape &shape, size_t seed)
{
    return qHashMulti(seed, shape.baseFret(), hashFrets(shape.frets()), hashList(shape.barres()),
                      hashList(shape.tuning()));
}
