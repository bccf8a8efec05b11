#pragma once

#include "chart/chords/chord.h"
#include "screen_models/chords/chord_diagram_colors.h"
#include "screen_models/chords/chord_diagram_instruments_enabled.h"
#include "screen_models/chords/instrument_legend_painter.h"
#include "screens/chords/painted_view.h"

#include <QWidget>
#include <vector>

struct AppTheme;
class ChordDiagramIcon;
class ChordTileBoard;
class ElidedText;
class InstrumentToggle;
class QLabel;
class QScrollArea;

// What the host shows in the chord help panel.
struct ChordHelpPanelInputs {
    // The chart's distinct displayed chords, in order of first appearance.
    std::vector<Chord> chords;
    // A column beside the chart, else a strip below it.
    bool side = true;
    ChordDiagramInstrument instrument = ChordDiagramInstrument::guitar;
    ChordDiagramInstrumentSet enabledInstruments;

    friend bool operator==(const ChordHelpPanelInputs &, const ChordHelpPanelInputs &) = default;
};

using InstrumentLegend = PaintedView<InstrumentLegendPainter>;

// How to play every chord of the chart on one instrument: a header with the instrument switch,
// a one-line legend and a tile per chord, as a column 230 wide beside the chart or a strip 154
// high below it. It reads and stores no setting: a chosen instrument goes to the host, which
// sets the inputs again. It keeps its tiles and scroll position across new inputs, and never
// takes the keyboard focus.
class ChordHelpPanel final : public QWidget {
    Q_OBJECT
public:
    ChordHelpPanel(const AppTheme &theme, ChordHelpPanelInputs inputs, QWidget *parent = nullptr);

    const ChordHelpPanelInputs &inputs() const { return m_inputs; }
    void setInputs(ChordHelpPanelInputs inputs);
    void setTheme(const AppTheme &theme);

    // The parts, for the host's tests and the grabs.
    const InstrumentToggle *instrumentToggle() const { return m_toggle; }
    const InstrumentLegend *legend() const { return m_legend; }
    const ChordTileBoard *board() const { return m_board; }
    const QLabel *noChordsMessage() const { return m_noChords; }
    const QScrollArea *scrollArea() const { return m_scroll; }

signals:
    // The host makes the instrument current (and stores it), then sets the inputs again.
    void instrumentChanged(ChordDiagramInstrument instrument);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Colors {
        QColor background, border, plain, emphasis, accent;
        ChordDiagramColors diagram;
    };
    static Colors colorsOf(const AppTheme &theme);
    void refresh();
    void refreshFrame();
    void refreshTiles();

    ChordHelpPanelInputs m_inputs;
    Colors m_colors;
    ChordDiagramIcon *m_icon;
    ElidedText *m_title;
    InstrumentToggle *m_toggle;
    InstrumentLegend *m_legend;
    QWidget *m_noChordsBox;
    QLabel *m_noChords;
    QScrollArea *m_scroll;
    ChordTileBoard *m_board;
};
