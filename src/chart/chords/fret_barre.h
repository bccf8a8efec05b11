#pragma once

#include <QHashFunctions>

// A barre across the strings at one fret, from firstString on the bass side to lastString on the
// treble side (string numbers count from the highest string, 1).
struct FretBarre {
    int fret = 0;
    int firstString = 0;
    int lastString = 0;

    friend bool operator==(const FretBarre &, const FretBarre &) = default;
};

inline size_t qHash(const FretBarre &barre, size_t seed = 0)
{
    return qHashMulti(seed, barre.fret, barre.firstString, barre.lastString);
}
