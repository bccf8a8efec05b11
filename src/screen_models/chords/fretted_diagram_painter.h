#pragma once

#include "chart/chords/fret_barre.h"
#include "chart/chords/guitar_shape.h"
#include "chart/chords/ukulele_shape.h"
#include "screen_models/chords/chord_diagram_colors.h"
#include "screen_models/chords/diagram_primitive.h"

#include <QSizeF>
#include <optional>
#include <vector>

// The fretboard diagram of a guitar or ukulele shape: strings, fret rows from the base fret, the
// nut or the base-fret label, barres, and one cross, ring or dot per string.
class FrettedDiagramPainter {
public:
    static FrettedDiagramPainter guitar(const GuitarShape &shape, const ChordDiagramColors &colors);
    // Ukulele shapes carry no barres.
    static FrettedDiagramPainter ukulele(const UkuleleShape &shape, const ChordDiagramColors &colors);

    DiagramPrimitives primitives(QSizeF size) const;

    // Equal painters draw the same: a diagram repaints only when they differ.
    friend bool operator==(const FrettedDiagramPainter &, const FrettedDiagramPainter &) = default;

private:
    FrettedDiagramPainter(std::vector<std::optional<int>> frets, int baseFret, int fretRows, std::vector<FretBarre> barres,
                          ChordDiagramColors colors);

    std::vector<std::optional<int>> m_frets;
    int m_baseFret;
    int m_fretRows;
    std::vector<FretBarre> m_barres;
    ChordDiagramColors m_colors;
};
