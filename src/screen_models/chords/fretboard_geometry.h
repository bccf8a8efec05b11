#pragma once

#include "screen_models/chords/diagram_primitive.h"

#include <QSizeF>

// A finger dot's radius as a share of the smaller of string spacing and row height.
inline constexpr double kDotRadiusShare = 0.32;

// The grid shared by the fretboard and bass diagrams: strings from the left edge 5 to the right
// room, lowest-pitched string leftmost; fret rows from the top of the grid at 11 to 1 above the
// bottom; the strip above the grid holds the open and muted marks.
class FretboardGeometry {
public:
    FretboardGeometry(QSizeF size, int strings, int rows, double rightRoom);

    double right() const { return m_right; }
    double stringSpacing() const { return m_stringSpacing; }
    double rowHeight() const { return m_rowHeight; }
    double stringX(int string) const;
    // The middle of a fret row, counted from 0 at the top of the grid.
    double rowCenter(int row) const;

    // The strings, then the fret lines, 1.0 wide.
    DiagramPrimitives gridLines(const QColor &color) const;
    // The heavy line across the top of the grid when the diagram starts at the nut.
    DiagramLine nut(const QColor &color) const;
    DiagramRing openMark(int string, const QColor &color) const;
    DiagramCross mutedMark(int string, const QColor &color) const;

private:
    QSizeF m_size;
    int m_strings;
    int m_rows;
    double m_right;
    double m_stringSpacing;
    double m_rowHeight;
};
