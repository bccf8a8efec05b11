#pragma once

#include "screen_models/chords/chord_diagram_painter.h"
#include "screens/chords/painted_view.h"

#include <optional>

// The chord-chart glyph as an icon: 24 square unless a size is given, in the given colour or else
// in the text colour of the palette around it.
class ChordDiagramIcon final : public PaintedView<ChordDiagramPainter> {
public:
    explicit ChordDiagramIcon(std::optional<int> size = std::nullopt, std::optional<QColor> color = std::nullopt,
                              QWidget *parent = nullptr);

    void setColor(const QColor &color);

protected:
    void changeEvent(QEvent *event) override;

private:
    std::optional<QColor> m_color;
};
