/*
 * Writes shapes and layouts as short text through PrintTo overloads, which GoogleTest finds by
 * argument-dependent lookup. They therefore stand in the same namespace as the types they print,
 * and a test that compares these types has to include them.
 */
#pragma once

// Readable shapes and layouts in test failure messages.

#include "chart/chords/bass_layout.h"
#include "chart/chords/guitar_shape.h"
#include "chart/chords/piano_layout.h"
#include "chart/chords/ukulele_shape.h"
#include <ostream>

// Frets are separated by spaces and a muted string is an x, as in "x 3 2 0 1 0".
template <std::size_t Strings>
void printFrets(const FretList<Strings> &frets, std::ostream *out)
{
    for (std::size_t i = 0; i < Strings; ++i)
        *out << (i ? " " : "") << (frets[i] ? std::to_string(*frets[i]) : "x");
}

inline void printBarres(const std::vector<FretBarre> &barres, std::ostream *out)
{
    for (const FretBarre &barre : barres)
        *out << " barre " << barre.fret << ":" << barre.firstString << "-" << barre.lastString;
}

inline void PrintTo(const GuitarShape &shape, std::ostream *out)
{
    *out << "GuitarShape(";
    printFrets(shape.frets(), out);
    *out << " base " << shape.baseFret();
    printBarres(shape.barres(), out);
    *out << ")";
}

inline void PrintTo(const UkuleleShape &shape, std::ostream *out)
{
    *out << "UkuleleShape(";
    printFrets(shape.frets(), out);
    *out << " base " << shape.baseFret() << " tuning";
    for (int pitchClass : shape.tuning())
        *out << " " << pitchClass;
    printBarres(shape.barres(), out);
    *out << ")";
}

inline void PrintTo(const BassFretPosition &position, std::ostream *out)
{
    // Indexed by the numeric value of the role, so the names must stay in the order of the
    // enumerators.
    static const char *const kRoles[] = {"root", "fifth", "tone"};
    *out << "(" << position.string << "," << position.fret << "," << kRoles[int(position.role)] << ")";
}

inline void PrintTo(const PianoLayout &layout, std::ostream *out)
{
    *out << "PianoLayout(";
    // A layout of 0, 4 and 7 without a slash bass prints as "PianoLayout(0 4 7 bass none)".
    for (int pitchClass : layout.pitchClasses())
        *out << pitchClass << " ";
    *out << "bass " << (layout.bassPitchClass() ? std::to_string(*layout.bassPitchClass()) : "none") << ")";
}
