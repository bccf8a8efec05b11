#pragma once

#include "chart/chords/guitar_shape.h"
#include <QString>
#include <optional>
#include <vector>

// A hand-written open-position shape; slash chords carry their bass pitch class.
class CuratedGuitarShape {
public:
    CuratedGuitarShape(int rootPitchClass, QString quality, std::optional<int> bassPitchClass, GuitarShape shape)
        : m_root(rootPitchClass), m_quality(std::move(quality)), m_bass(bassPitchClass), m_shape(std::move(shape))
    {
    }

    int rootPitchClass() const { return m_root; }
    const QString &quality() const { return m_quality; }
    std::optional<int> bassPitchClass() const { return m_bass; }
    const GuitarShape &shape() const { return m_shape; }

private:
    int m_root;
    QString m_quality;
    std::optional<int> m_bass;
    GuitarShape m_shape;
};

// A barre shape that moves up the neck: offsets are relative to the fret at which the root
// string (6 = low E, 5 = A) sounds the root; the barre offset, when there is one, likewise.
class MovableGuitarForm {
public:
    MovableGuitarForm(QString quality, int rootString, GuitarFrets offsets, std::optional<int> barreOffset)
        : m_quality(std::move(quality)), m_rootString(rootString), m_offsets(offsets), m_barreOffset(barreOffset)
    {
    }

    const QString &quality() const { return m_quality; }
    int rootString() const { return m_rootString; }
    const GuitarFrets &offsets() const { return m_offsets; }
    std::optional<int> barreOffset() const { return m_barreOffset; }
    // Index of the root string in the open-string list, lowest string first.
    int rootIndex() const { return 6 - m_rootString; }

private:
    QString m_quality;
    int m_rootString;
    GuitarFrets m_offsets;
    std::optional<int> m_barreOffset;
};

// The 42 curated shapes, in table order.
const std::vector<CuratedGuitarShape> &curatedGuitarShapes();
// The 33 movable forms, in search order.
const std::vector<MovableGuitarForm> &movableGuitarForms();
