#pragma once

#include <QColor>

// The three colours of a fretboard or bass diagram.
struct ChordDiagramColors {
    QColor lineColor; // strings, fret lines and the nut
    QColor dotColor;  // finger dots and barres
    QColor markColor; // open-string rings, muted-string crosses and the base-fret label

    // From the current colour scheme (any scheme with the outlineVariant and onSurfaceVariant
    // roles, such as the application's ColorScheme) and an accent for the dots.
    template<typename Scheme>
    static ChordDiagramColors from(const Scheme &scheme, const QColor &accent)
    {
        return {scheme.outlineVariant, accent, scheme.onSurfaceVariant};
    }

    friend bool operator==(const ChordDiagramColors &, const ChordDiagramColors &) = default;
};

// The piano's fixed palette: a light keyboard whatever the theme. There is only this one
// palette, so any two compare equal.
struct PianoDiagramColors {
    QColor whiteKey{0xF4, 0xF4, 0xF6};
    QColor whiteKeyBorder{0x6E, 0x71, 0x76};
    QColor blackKey{0x20, 0x23, 0x2A};
    QColor toneOnWhite{0x3A, 0x43, 0xC4};
    QColor toneOnBlack{0xB7, 0xBE, 0xFF};
    QColor bassOnWhite{0x00, 0xAC, 0xC1};
    QColor bassOnBlack{0x4D, 0xD8, 0xE6};
    QColor ringOnWhite{0x20, 0x23, 0x2A};
    QColor ringOnBlack{0xF4, 0xF4, 0xF6};

    friend bool operator==(const PianoDiagramColors &, const PianoDiagramColors &) { return true; }
};

// The slash bass on a bass diagram, whatever the theme (the piano's bassOnWhite).
inline const QColor kSlashBassColor{0x00, 0xAC, 0xC1};
