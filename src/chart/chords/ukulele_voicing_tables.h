#pragma once

#include "chart/chords/ukulele_shape.h"
#include <QString>
#include <optional>
#include <vector>

// A hand-written standard-tuning shape. No row has a bass; the field keeps the row's key
// format the same as the guitar's.
class CuratedUkuleleShape {
public:
    CuratedUkuleleShape(int rootPitchClass, QString quality, std::optional<int> bassPitchClass, UkuleleShape shape)
        : m_root(rootPitchClass), m_quality(std::move(quality)), m_bass(bassPitchClass), m_shape(std::move(shape))
    {
    }

    int rootPitchClass() const { return m_root; }
    const QString &quality() const { return m_quality; }
    std::optional<int> bassPitchClass() const { return m_bass; }
    const UkuleleShape &shape() const { return m_shape; }

private:
    int m_root;
    QString m_quality;
    std::optional<int> m_bass;
    UkuleleShape m_shape;
};

// A shape that moves up the neck: offsets are relative to the fret at which the root string
// (4 = the G string, 1 = the A string) sounds the root.
class MovableUkuleleForm {
public:
    MovableUkuleleForm(QString quality, int rootString, UkuleleFrets offsets)
        : m_quality(std::move(quality)), m_rootString(rootString), m_offsets(offsets)
    {
    }

    const QString &quality() const { return m_quality; }
    int rootString() const { return m_rootString; }
    const UkuleleFrets &offsets() const { return m_offsets; }
    // Index of the root string in playing order (G C E A).
    int rootIndex() const { return 4 - m_rootString; }

private:
    QString m_quality;
    int m_rootString;
    UkuleleFrets m_offsets;
};

// The 38 curated standard-tuning shapes, in table order.
const std::vector<CuratedUkuleleShape> &curatedUkuleleShapes();
// The 38 movable forms, in search order.
const std::vector<MovableUkuleleForm> &movableUkuleleForms();
