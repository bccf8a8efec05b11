/*
 * Builds the panel's widgets once and then feeds them from two sources, the host's inputs and the
 * theme's colours. The constructor, setInputs() and setTheme() all end in refresh(), which sizes
 * the frame, recolours the header and legend and refills the tile board. The instrument switch
 * does not touch m_inputs: its choice leaves through instrumentChanged(), and the new instrument
 * arrives with the host's next setInputs().
 */
#include "screens/chords/chord_help_panel.h"

#include "screen_models/chords/chord_tile_diagram.h"
#include "screen_models/chords/diagram_painting.h"
#include "screen_models/chords/instrument_switch.h"
#include "screens/chords/chord_diagram_icon.h"
#include "screens/chords/chord_tile.h"
#include "screens/chords/chord_tile_board.h"
#include "screens/chords/elided_text.h"
#include "screens/chords/instrument_toggle.h"
#include "screens/chords/overlay_scroll_bar.h"
#include "shell/theme/app_theme.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kSideWidthPx = 230;
constexpr int kStripHeightPx = 154;
// Serves both as the layout margin that keeps the children off the border and as the thickness of
// the line painted there.
constexpr int kBorderPx = 1;
constexpr QMargins kHeaderMargins(10, 5, 6, 3);
constexpr int kIconSizePx = 14;
constexpr int kIconGapPx = 6;
constexpr double kTitlePixelSize = 11.5;
constexpr int kTitleWeight = 600;
constexpr double kTitleLetterSpacing = 0.3;
constexpr QMargins kLegendMargins(10, 0, 6, 4);
constexpr int kLegendHeightPx = 16;
constexpr double kNoChordsPixelSize = 12;
constexpr QMargins kNoChordsMargins(12, 20, 12, 12);

void keepFocusAway(QWidget *widget)
{
    widget->setFocusPolicy(Qt::NoFocus);
}

} // namespace

// m_inputs and m_colors are declared first in the class because the widgets after them are built
// from both. The board starts without a parent, and setWidget() below gives it to the scroll area.
ChordHelpPanel::ChordHelpPanel(const AppTheme &theme, ChordHelpPanelInputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_colors(colorsOf(theme)),
      m_icon(new ChordDiagramIcon(kIconSizePx, m_colors.plain, this)),
      m_title(new ElidedText(QStringLiteral("Chord help"),
                             {kTitlePixelSize, kTitleWeight, kTitleLetterSpacing, m_colors.plain, Qt::AlignLeft}, this)),
      m_toggle(new InstrumentToggle(this)),
      m_legend(
          new InstrumentLegend(InstrumentLegendPainter(m_inputs.instrument, m_colors.diagram, m_colors.plain, m_colors.emphasis), this)),
      m_noChordsBox(new QWidget(this)), m_noChords(new QLabel(QStringLiteral("No chords in this chart"), m_noChordsBox)),
      m_scroll(new QScrollArea(this)), m_board(new ChordTileBoard)
{
    keepFocusAway(this);
    // Qt no longer clears the background before a paint, so paintEvent() has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(kHeaderMargins);
    header->setSpacing(0);
    header->addWidget(m_icon, 0, Qt::AlignVCenter);
    header->addSpacing(kIconGapPx);
    header->addWidget(m_title, 1, Qt::AlignVCenter);
    header->addWidget(m_toggle, 0, Qt::AlignVCenter);
    // Signal to signal: the choice is only passed on to the host.
    connect(m_toggle, &InstrumentToggle::instrumentChosen, this, &ChordHelpPanel::instrumentChanged);

    auto *legendRow = new QVBoxLayout;
    legendRow->setContentsMargins(kLegendMargins);
    m_legend->setFixedHeight(kLegendHeightPx);
    legendRow->addWidget(m_legend);

    m_noChords->setTextFormat(Qt::PlainText);
    m_noChords->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_noChords->setWordWrap(true);
    m_noChords->setFont(diagramFont(kNoChordsPixelSize, 400, 0, *m_noChords));
    keepFocusAway(m_noChords);
    // In place of the tiles: the message at the top of the body's room.
    auto *noChordsColumn = new QVBoxLayout(m_noChordsBox);
    noChordsColumn->setContentsMargins(kNoChordsMargins);
    noChordsColumn->addWidget(m_noChords);
    noChordsColumn->addStretch(1);
    keepFocusAway(m_noChordsBox);

    m_scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area now sizes the board to the viewport, but not below its minimum size hint or,
    // beside the chart, its height for that width. What goes beyond the viewport is scrolled.
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_board);
    // The panel's own background shows through the scrolled tiles.
    m_scroll->viewport()->setAutoFillBackground(false);
    // setWidget() turns this property on for the board, so it can only be turned off after that
    // call.
    m_board->setAutoFillBackground(false);
    // The bars float over the margins, so that a scroll bar never takes room from the tiles.
    new OverlayScrollBar(m_scroll, Qt::Vertical);
    new OverlayScrollBar(m_scroll, Qt::Horizontal);
    // A scroll area accepts the keyboard focus by default, so the policy is cleared on it and its
    // parts one by one.
    for (QWidget *part : {static_cast<QWidget *>(m_scroll), m_scroll->viewport(), static_cast<QWidget *>(m_scroll->verticalScrollBar()),
                          static_cast<QWidget *>(m_scroll->horizontalScrollBar())})
        keepFocusAway(part);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addLayout(header);
    column->addLayout(legendRow);
    // The message and the tiles have the same stretch, but refreshTiles() shows just one of them,
    // and that one gets all the free height.
    column->addWidget(m_noChordsBox, 1);
    column->addWidget(m_scroll, 1);
    // Has to come after the column is made, since refreshFrame() sets the margins of layout().
    refresh();
}

void ChordHelpPanel::setInputs(ChordHelpPanelInputs inputs)
{
    if (inputs == m_inputs)
        return;
    m_inputs = std::move(inputs);
    refresh();
}

void ChordHelpPanel::setTheme(const AppTheme &theme)
{
    m_colors = colorsOf(theme);
    refresh();
}

ChordHelpPanel::Colors ChordHelpPanel::colorsOf(const AppTheme &theme)
{
    const ColorScheme &scheme = theme.scheme;
    // A theme without a valid chord accent falls back to the scheme's primary colour. The result
    // colours the chord names and also goes into the diagram colours.
    const QColor accent = theme.accents.chord.isValid() ? theme.accents.chord : scheme.primary;
    // The values follow the field order of Colors. The first five are all QColor, so a swapped
    // pair would still compile.
    return {scheme.surfaceContainerLow,
            scheme.outlineVariant,
            scheme.onSurfaceVariant,
            scheme.onSurface,
            accent,
            ChordDiagramColors::from(scheme, accent)};
}

void ChordHelpPanel::refresh()
{
    refreshFrame();
    m_icon->setColor(m_colors.plain);
    m_title->setColor(m_colors.plain);
    m_toggle->setButtons(instrumentSwitchButtons(m_inputs.instrument, m_inputs.enabledInstruments), m_colors.accent, m_colors.plain);
    m_legend->setPainter(InstrumentLegendPainter(m_inputs.instrument, m_colors.diagram, m_colors.plain, m_colors.emphasis));
    QPalette palette = m_noChords->palette();
    palette.setColor(QPalette::WindowText, m_colors.plain);
    m_noChords->setPalette(palette);
    refreshTiles();
    update();
}

void ChordHelpPanel::refreshFrame()
{
    if (m_inputs.side) {
        // A fixed size sets both the minimum and the maximum, so the direction that was fixed
        // before must be released first. Otherwise a strip turned into a column would stay 154
        // high.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setFixedWidth(kSideWidthPx);
        layout()->setContentsMargins(kBorderPx, 0, 0, 0);
    } else {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setFixedHeight(kStripHeightPx);
        layout()->setContentsMargins(0, kBorderPx, 0, 0);
    }
}

void ChordHelpPanel::refreshTiles()
{
    const bool empty = m_inputs.chords.empty();
    m_noChordsBox->setVisible(empty);
    m_scroll->setVisible(!empty);
    m_board->setSide(m_inputs.side);
    // The board needs one tile per chord before the loop, which pairs them by index. Going from
    // five chords to three deletes the last two tiles and gives the first three their new chords;
    // with no chords the board is emptied and the loop does not run.
    m_board->setTileCount(m_inputs.chords.size());
    for (std::size_t i = 0; i < m_inputs.chords.size(); ++i) {
        const Chord &chord = m_inputs.chords[i];
        m_board->tiles()[i]->setChord(chord.text(), resolveChordTileDiagram(chord, m_inputs.instrument), m_inputs.instrument,
                                      m_colors.accent, m_colors.diagram);
    }
}

void ChordHelpPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_colors.background);
    // The line lies on the edge towards the chart: the left one for a column, the top one for a
    // strip.
    const QRect border = m_inputs.side ? QRect(0, 0, kBorderPx, height()) : QRect(0, 0, width(), kBorderPx);
    painter.fillRect(border, m_colors.border);
}
