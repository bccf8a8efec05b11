/*
 * Supplies the data behind the guitar shapes: fixed fingerings for particular roots, and offset
 * patterns that are shifted along the neck. The curated rows feed an index keyed by root, quality
 * and bass, while the movable forms are scanned in order. Quality names are compared as exact
 * text, so a new row must use the canonical name or it is not found.
 */
#include "chart/chords/guitar_voicing_tables.h"

namespace {

using fret_table_marks::x;

// Shapes made here start at fret 1 and carry no barre, so a row that needs one builds its
// CuratedGuitarShape directly, as the F major row (5, "maj") does.
CuratedGuitarShape open(int root, const char *quality, GuitarFrets frets, std::optional<int> bass = std::nullopt)
{
    return CuratedGuitarShape(root, quality, bass, GuitarShape(frets, 1));
}

} // namespace

const std::vector<CuratedGuitarShape> &curatedGuitarShapes()
{
    // Root, quality and bass together must be unique, since the index keeps the last of two rows
    // with the same key. The first row, x 3 2 0 1 0, sounds C E G C E; the row with bass 4 adds
    // the open low E for C/E.
    static const std::vector<CuratedGuitarShape> rows{
        open(0, "maj", {x, 3, 2, 0, 1, 0}),
        open(9, "maj", {x, 0, 2, 2, 2, 0}),
        open(7, "maj", {3, 2, 0, 0, 0, 3}),
        open(4, "maj", {0, 2, 2, 1, 0, 0}),
        open(2, "maj", {x, x, 0, 2, 3, 2}),
        CuratedGuitarShape(5, "maj", std::nullopt, GuitarShape({1, 3, 3, 2, 1, 1}, 1, {GuitarBarre{1, 6, 1}})),
        open(9, "min", {x, 0, 2, 2, 1, 0}),
        open(4, "min", {0, 2, 2, 0, 0, 0}),
        open(2, "min", {x, x, 0, 2, 3, 1}),
        open(4, "7", {0, 2, 0, 1, 0, 0}),
        open(9, "7", {x, 0, 2, 0, 2, 0}),
        open(11, "7", {x, 2, 1, 2, 0, 2}),
        open(0, "7", {x, 3, 2, 3, 1, 0}),
        open(2, "7", {x, x, 0, 2, 1, 2}),
        open(7, "7", {3, 2, 0, 0, 0, 1}),
        open(9, "min7", {x, 0, 2, 0, 1, 0}),
        open(4, "min7", {0, 2, 2, 0, 3, 0}),
        open(2, "min7", {x, x, 0, 2, 1, 1}),
        open(0, "maj7", {x, 3, 2, 0, 0, 0}),
        open(5, "maj7", {x, x, 3, 2, 1, 0}),
        open(7, "maj7", {3, 2, 0, 0, 0, 2}),
        open(9, "maj7", {x, 0, 2, 1, 2, 0}),
        open(2, "maj7", {x, x, 0, 2, 2, 2}),
        open(4, "maj7", {0, 2, 1, 1, 0, 0}),
        open(9, "sus2", {x, 0, 2, 2, 0, 0}),
        open(9, "sus4", {x, 0, 2, 2, 3, 0}),
        open(2, "sus2", {x, x, 0, 2, 3, 0}),
        open(2, "sus4", {x, x, 0, 2, 3, 3}),
        open(4, "sus4", {0, 2, 2, 2, 0, 0}),
        open(0, "add9", {x, 3, 2, 0, 3, 0}),
        open(4, "5", {0, 2, 2, x, x, x}),
        open(9, "5", {x, 0, 2, 2, x, x}),
        open(2, "5", {x, x, 0, 2, 3, x}),
        open(2, "maj", {2, 0, 0, 2, 3, 2}, 6),
        open(7, "maj", {x, 2, 0, 0, 3, 3}, 11),
        open(0, "maj", {3, 3, 2, 0, 1, 0}, 7),
        open(0, "maj", {0, 3, 2, 0, 1, 0}, 4),
        open(9, "min", {3, 0, 2, 2, 1, 0}, 7),
        open(7, "maj", {2, x, 0, 0, 0, 3}, 6),
        open(0, "maj", {x, 2, x, 0, 1, 0}, 11),
        open(5, "maj", {x, 0, 3, 2, 1, 1}, 9),
        open(2, "maj", {x, 0, 0, 2, 3, 2}, 9),
    };
    return rows;
}

const std::vector<MovableGuitarForm> &movableGuitarForms()
{
    // The last value is the barre offset, x for none. The first form shifted by 2 for root 6 gives
    // frets 2 4 4 3 2 2 with a barre at 2. Offsets may be negative: dim7 holds -1, so for root 9
    // shift 0 is refused and shift 12 gives x 12 13 11 13 x.
    static const std::vector<MovableGuitarForm> rows{
        {"maj", 6, {0, 2, 2, 1, 0, 0}, 0},
        {"min", 6, {0, 2, 2, 0, 0, 0}, 0},
        {"7", 6, {0, 2, 0, 1, 0, 0}, 0},
        {"min7", 6, {0, 2, 0, 0, 0, 0}, 0},
        {"maj7", 6, {0, 2, 1, 1, 0, 0}, 0},
        {"sus4", 6, {0, 2, 2, 2, 0, 0}, 0},
        {"7sus4", 6, {0, 2, 0, 2, 0, 0}, 0},
        {"6", 6, {0, 2, 2, 1, 2, 0}, 0},
        {"min6", 6, {0, 2, 2, 0, 2, 0}, 0},
        {"5", 6, {0, 2, 2, x, x, x}, x},
        {"aug", 6, {0, x, 2, 1, 1, x}, x},
        {"13", 6, {0, 2, 0, 1, 2, 2}, x},
        {"maj", 5, {x, 0, 2, 2, 2, x}, 0},
        {"min", 5, {x, 0, 2, 2, 1, x}, 0},
        {"7", 5, {x, 0, 2, 0, 2, x}, 0},
        {"min7", 5, {x, 0, 2, 0, 1, x}, 0},
        {"maj7", 5, {x, 0, 2, 1, 2, x}, 0},
        {"sus2", 5, {x, 0, 2, 2, 0, x}, 0},
        {"sus4", 5, {x, 0, 2, 2, 3, x}, 0},
        {"7sus4", 5, {x, 0, 2, 0, 3, x}, 0},
        {"6", 5, {x, 0, 2, 2, 2, 2}, 0},
        {"min6", 5, {x, 0, 2, 2, 1, 2}, 0},
        {"m7b5", 5, {x, 0, 1, 0, 1, x}, x},
        {"dim7", 5, {x, 0, 1, -1, 1, x}, x},
        {"aug", 5, {x, 0, 3, 2, 2, x}, x},
        {"5", 5, {x, 0, 2, 2, x, x}, x},
        {"9", 5, {x, 0, 2, 4, 2, 3}, x},
        {"maj9", 5, {x, 0, 2, 4, 2, 4}, x},
        {"min9", 5, {x, 0, 2, 4, 1, 3}, x},
        {"add9", 5, {x, 0, 2, 4, 2, 0}, x},
        {"madd9", 5, {x, 0, 2, 4, 1, 0}, x},
        {"7b9", 5, {x, 0, 2, 3, 2, 3}, x},
        {"aug7", 5, {x, 0, 3, 0, 2, x}, x},
    };
    return rows;
}
