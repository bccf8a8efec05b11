#pragma once

#include "screen_models/chords/chord_diagram_colors.h"
#include "screen_models/chords/chord_tile_diagram.h"

#include <QWidget>
#include <optional>

class ElidedText;
class QVBoxLayout;

// One chord of the chord help panel, centred in its cell: the chord's name in the accent colour
// and below it the instrument's diagram, or the "no diagram" tile of the same size.
class ChordTile final : public QWidget {
public:
    explicit ChordTile(QWidget *parent = nullptr);

    // Keeps the diagram widget when it can show the new voicing, so that an unchanged chord
    // does not repaint.
    void setChord(const QString &text, const std::optional<ChordTileDiagram> &diagram, ChordDiagramInstrument instrument,
                  const QColor &accent, const ChordDiagramColors &colors);

    const ElidedText *title() const { return m_title; }
    QWidget *diagram() const { return m_diagram; }

private:
    template<typename View, typename... Inputs>
    void showVoicing(QSize size, const Inputs &...inputs);
    void replaceDiagram(QWidget *diagram);

    QVBoxLayout *m_column;
    ElidedText *m_title;
    QWidget *m_diagram = nullptr;
};
