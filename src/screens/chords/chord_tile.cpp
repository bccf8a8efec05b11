/*
 * Shows a chord's name with a diagram widget below it. setChord() picks the widget class from the
 * type held in the variant, or the "no diagram" tile when there is none. showVoicing() then
 * updates the present widget if it fits, or has replaceDiagram() swap in a new one.
 */
#include "screens/chords/chord_tile.h"

#include "screens/chords/chord_diagram_views.h"
#include "screens/chords/elided_text.h"
#include "screens/chords/no_diagram_tile.h"

#include <QVBoxLayout>

namespace {

constexpr double kChordNamePixelSize = 13;
constexpr int kChordNameWeight = 700;
constexpr int kChordNameGapPx = 2;

} // namespace

ChordTile::ChordTile(QWidget *parent)
    : QWidget(parent), m_column(new QVBoxLayout(this)),
      m_title(new ElidedText({}, {kChordNamePixelSize, kChordNameWeight, 0, QColor(), Qt::AlignHCenter}, this))
{
    setFocusPolicy(Qt::NoFocus);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kChordNameGapPx);
    // Equal stretches above and below keep the name and diagram centred in height.
    m_column->addStretch(1);
    m_column->addWidget(m_title);
    m_column->addStretch(1);
}

void ChordTile::setChord(const QString &text, const std::optional<ChordTileDiagram> &diagram, ChordDiagramInstrument instrument,
                         const QColor &accent, const ChordDiagramColors &colors)
{
    m_title->setText(text);
    m_title->setColor(accent);
    const QSize size = chordTileDiagramSize(instrument);
    if (!diagram) {
        showVoicing<NoDiagramTile>(size, NoDiagramPainter::forInstrument(instrument, colors));
        return;
    }
    // The last branch takes the type the other three leave over, and uses default
    // PianoDiagramColors in place of the colours passed in.
    std::visit(
        [&](const auto &voicing) {
            using Voicing = std::decay_t<decltype(voicing)>;
            if constexpr (std::is_same_v<Voicing, GuitarShape>)
                showVoicing<GuitarChordDiagram>(size, voicing, colors);
            else if constexpr (std::is_same_v<Voicing, UkuleleShape>)
                showVoicing<UkuleleChordDiagram>(size, voicing, colors);
            else if constexpr (std::is_same_v<Voicing, BassLayout>)
                showVoicing<BassChordDiagram>(size, voicing, colors);
            else
                showVoicing<PianoChordDiagram>(size, voicing, PianoDiagramColors());
        },
        *diagram);
}

template<typename View, typename... Inputs>
void ChordTile::showVoicing(QSize size, const Inputs &...inputs)
{
    // The cast gives null for the first diagram and for another class, so both lead to a new
    // widget. The size is compared too, because the views fix it in their constructors: guitar to
    // guitar at one size is updated, guitar to ukulele is replaced.
    if (auto *view = dynamic_cast<View *>(m_diagram); view && view->size() == size)
        view->setVoicing(inputs...);
    else
        replaceDiagram(new View(inputs..., size, this));
}

void ChordTile::replaceDiagram(QWidget *diagram)
{
    // The old diagram must leave the column first. The items are then stretch 0, title 1 and
    // stretch 2, so inserting at 2 moves the closing stretch to 3.
    if (m_diagram) {
        m_column->removeWidget(m_diagram);
        delete m_diagram;
    }
    m_diagram = diagram;
    // After the title and its gap, before the closing stretch.
    m_column->insertWidget(2, diagram, 0, Qt::AlignHCenter);
}
