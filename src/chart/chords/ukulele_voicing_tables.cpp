/*
 * Holds the two ukulele fingering tables, each built on the first call and returned by reference
 * to a static that lasts for the process. Curated rows fix the frets for one root and quality,
 * while movable forms hold offsets that applyMovableUkuleleForm() places for a given root. The
 * resolver tries the curated rows first and falls back to the forms.
 */
#include "chart/chords/ukulele_voicing_tables.h"

#include "chart/chords/tunings.h"

namespace {

using fret_table_marks::x;

CuratedUkuleleShape row(int root, const char *quality, UkuleleFrets frets, int baseFret = 1)
{
    // The tuning is the standard one for every row; the baritone resolver looks up the root five
    // semitones higher and swaps the tuning in the result.
    return CuratedUkuleleShape(root, quality, std::nullopt, UkuleleShape(frets, baseFret, kStandardUkuleleTuning));
}

} // namespace

const std::vector<CuratedUkuleleShape> &curatedUkuleleShapes()
{
    // Frets count from the nut even when baseFret is above 1: G9 is {4, 5, 3, 0} with base 3,
    // sounding B F G A. The ninth chords on roots 6 to 8 are here because their only movable forms
    // have the root on the A string, at frets 9 to 11, and reach four frets higher, past fret 12.
    // "7b9" reaches three, so root 6 still fits and only 7 and 8 need rows.
    static const std::vector<CuratedUkuleleShape> rows{
        row(0, "maj", {0, 0, 0, 3}),
        row(7, "maj", {0, 2, 3, 2}),
        row(5, "maj", {2, 0, 1, 0}),
        row(9, "maj", {2, 1, 0, 0}),
        row(2, "maj", {2, 2, 2, 0}),
        row(4, "maj", {4, 4, 4, 2}),
        row(10, "maj", {3, 2, 1, 1}),
        row(9, "min", {2, 0, 0, 0}),
        row(2, "min", {2, 2, 1, 0}),
        row(4, "min", {0, 4, 3, 2}),
        row(0, "7", {0, 0, 0, 1}),
        row(7, "7", {0, 2, 1, 2}),
        row(2, "7", {2, 2, 2, 3}),
        row(9, "7", {0, 1, 0, 0}),
        row(4, "7", {1, 2, 0, 2}),
        row(9, "min7", {0, 0, 0, 0}),
        row(2, "min7", {2, 2, 1, 3}),
        row(0, "maj7", {0, 0, 0, 2}),
        row(5, "maj7", {2, 4, 1, 0}),
        row(0, "6", {0, 0, 0, 0}),
        row(2, "sus4", {0, 2, 3, 0}),
        row(6, "9", {1, 4, 2, 1}),
        row(7, "9", {4, 5, 3, 0}, 3),
        row(8, "9", {1, 0, 2, 1}),
        row(6, "maj9", {1, 5, 2, 1}),
        row(7, "maj9", {4, 6, 3, 0}, 3),
        row(8, "maj9", {1, 0, 3, 1}),
        row(6, "min9", {1, 4, 2, 0}),
        row(7, "min9", {3, 5, 3, 0}, 3),
        row(8, "min9", {3, 6, 4, 2}, 2),
        row(6, "add9", {1, 1, 2, 1}),
        row(7, "add9", {2, 2, 3, 2}, 2),
        row(8, "add9", {3, 3, 4, 3}, 3),
        row(6, "madd9", {1, 1, 2, 0}),
        row(7, "madd9", {3, 2, 3, 0}, 2),
        row(8, "madd9", {3, 3, 4, 2}, 2),
        row(7, "7b9", {0, 5, 4, 2}, 2),
        row(8, "7b9", {1, 0, 2, 0}),
    };
    return rows;
}

const std::vector<MovableUkuleleForm> &movableUkuleleForms()
{
    // Offset 0 is the root's fret, not an open string. For B flat (10) the A string (9) sounds the
    // root at fret 1, so "maj" {2, 1, 0, 0} becomes {3, 2, 1, 1}. An offset of -1 lies below the
    // root's fret and cannot be played with the root on the open string.
    static const std::vector<MovableUkuleleForm> rows{
        {"maj", 1, {2, 1, 0, 0}},    {"min", 1, {2, 0, 0, 0}},    {"7", 1, {0, 1, 0, 0}},
        {"min7", 1, {0, 0, 0, 0}},   {"maj7", 1, {1, 1, 0, 0}},   {"sus2", 1, {2, -1, 0, 0}},
        {"sus4", 1, {2, 2, 0, 0}},   {"7sus4", 1, {0, 2, 0, 0}},  {"6", 1, {-1, 1, 0, 0}},
        {"min6", 1, {-1, 0, 0, 0}},  {"5", 1, {x, x, 0, 0}},      {"aug", 1, {2, 1, 1, 0}},
        {"m7b5", 1, {0, 0, -1, 0}},  {"dim7", 1, {-1, 0, -1, 0}}, {"9", 1, {4, 1, 3, 0}},
        {"maj9", 1, {4, 1, 4, 0}},   {"min9", 1, {4, 0, 3, 0}},   {"add9", 1, {4, 1, 0, 0}},
        {"madd9", 1, {4, 0, 0, 0}},  {"7b9", 1, {3, 1, 3, 0}},    {"13", 1, {0, 1, 2, 0}},
        {"aug7", 1, {0, 1, 1, 0}},   {"maj", 4, {0, 2, 3, 2}},    {"min", 4, {0, 2, 3, 1}},
        {"7", 4, {0, 2, 1, 2}},      {"min7", 4, {0, 2, 1, 1}},   {"maj7", 4, {0, 2, 2, 2}},
        {"sus2", 4, {0, 2, 3, 0}},   {"sus4", 4, {0, 2, 3, 3}},   {"7sus4", 4, {0, 2, 1, 3}},
        {"6", 4, {0, 2, 0, 2}},      {"min6", 4, {0, 2, 0, 1}},   {"5", 4, {0, 2, x, x}},
        {"aug", 4, {0, 3, 3, 2}},    {"m7b5", 4, {0, 1, 1, 1}},   {"dim7", 4, {0, 1, 0, 1}},
        {"13", 4, {0, 4, 1, 2}},     {"aug7", 4, {0, 3, 1, 2}},
    };
    return rows;
}
