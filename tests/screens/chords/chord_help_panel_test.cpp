/*
 * Drives the chord help panel through its inputs, theme and mouse clicks, and checks the resulting
 * layout, toggle buttons, diagram types and widget reuse. Tests build their inputs with inputs(),
 * show the panel with showAt so that its geometry is final, and reach the diagrams through the
 * board's tiles. Control runs in a loop through the host: a click only emits instrumentChanged,
 * and the panel shows another instrument once setInputs passes it back. After setInputs, geometry
 * is read only once the event loop has run again.
 */
#include "chart/chords/chord_voicings.h"
#include "chart/chords/tunings.h"
#include "screens/chords/chord_diagram_views.h"
#include "screens/chords/chord_help_panel.h"
#include "screens/chords/chord_tile.h"
#include "screens/chords/chord_tile_board.h"
#include "screens/chords/elided_text.h"
#include "screens/chords/instrument_toggle.h"
#include "screens/chords/no_diagram_tile.h"
#include "shell/theme/app_theme.h"
#include "support/qt_printers.h"

#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using enum ChordDiagramInstrument;

std::vector<Chord> chordsOf(std::initializer_list<const char16_t *> tokens)
{
    std::vector<Chord> chords;
    for (const char16_t *token : tokens)
        chords.push_back(Chord::parse(token));
    return chords;
}

class ChordHelpPanelTest : public ::testing::Test {
protected:
    const AppTheme theme = buildAppTheme(AppThemeChoice::backstage);

    // Defaults to the form beside the chart with three instruments enabled. The four chords fix
    // the tile count of 4 and the first chord, G, that later tests rely on.
    ChordHelpPanelInputs inputs(ChordDiagramInstrument instrument, bool side = true,
                                ChordDiagramInstrumentSet enabled = {guitar, piano, bass4})
    {
        return {chordsOf({u"G", u"D/F#", u"Em7", u"C"}), side, instrument, std::move(enabled)};
    }

    // Shows the panel as a window of the host's size and lets it lay out.
    static void showAt(ChordHelpPanel &panel, QSize size)
    {
        // The size is a request: the panel may hold one dimension fixed, so 500 by 600 still gives
        // a panel 230 wide. Processing events after the exposure delivers the posted layout
        // requests.
        panel.resize(size);
        panel.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
        QCoreApplication::processEvents();
    }

    // Returns the diagrams in tile order as plain QWidget pointers, which the panel keeps. Tests
    // use dynamic_cast to learn the kind of diagram, and compare two results to see whether the
    // widgets were kept.
    static std::vector<QWidget *> diagramsOf(const ChordHelpPanel &panel)
    {
        std::vector<QWidget *> diagrams;
        for (const ChordTile *tile : panel.board()->tiles())
            diagrams.push_back(tile->diagram());
        return diagrams;
    }
};

TEST_F(ChordHelpPanelTest, StandsBesideOrBelowTheChartWithItsBorderTowardsIt)
{
    ChordHelpPanel side(theme, inputs(guitar, true));
    showAt(side, QSize(500, 600));
    EXPECT_EQ(side.width(), 230);
    // QMargins takes left, top, right, bottom. The one pixel for the border is on the left when
    // the panel stands beside the chart, and on top when it stands below.
    EXPECT_EQ(side.layout()->contentsMargins(), QMargins(1, 0, 0, 0));

    side.setInputs(inputs(guitar, false));
    // Resized only after the form has changed, because the side form holds the width at 230. The
    // strip fixes the height instead: 800 by 300 becomes 800 by 154.
    side.resize(800, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(side.height(), 154);
    EXPECT_EQ(side.width(), 800);
    EXPECT_EQ(side.layout()->contentsMargins(), QMargins(0, 1, 0, 0));
}

TEST_F(ChordHelpPanelTest, CyclesWithOneButtonWhenMoreThanThreeInstrumentsAreEnabled)
{
    ChordHelpPanel panel(theme, inputs(bass4, true, {guitar, piano, bass4, ukulele}));
    std::vector<ChordDiagramInstrument> chosen;
    QObject::connect(&panel, &ChordHelpPanel::instrumentChanged, [&](ChordDiagramInstrument i) { chosen.push_back(i); });
    showAt(panel, QSize(230, 600));
    ASSERT_EQ(panel.instrumentToggle()->buttons().size(), 1u);
    InstrumentButton *cycle = panel.instrumentToggle()->buttons()[0];
    // The single button shows the current instrument, while a click announces the next enabled
    // one: bass4 is shown and ukulele is emitted.
    EXPECT_EQ(cycle->switchButton().glyph, bass4);
    QTest::mouseClick(cycle, Qt::LeftButton);
    EXPECT_EQ(chosen, std::vector{ukulele});
}

TEST_F(ChordHelpPanelTest, ShowsOneButtonPerInstrumentAndTheCurrentOneIsInert)
{
    ChordHelpPanel panel(theme, inputs(guitar));
    std::vector<ChordDiagramInstrument> chosen;
    QObject::connect(&panel, &ChordHelpPanel::instrumentChanged, [&](ChordDiagramInstrument i) { chosen.push_back(i); });
    showAt(panel, QSize(230, 600));
    const std::vector<InstrumentButton *> &buttons = panel.instrumentToggle()->buttons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->accessibleName(), "Guitar diagrams (I)");
    // The current instrument's glyph takes the chord accent; the others use the muted
    // onSurfaceVariant.
    EXPECT_EQ(buttons[0]->glyphColor(), theme.accents.chord);
    EXPECT_EQ(buttons[1]->glyphColor(), theme.scheme.onSurfaceVariant);

    // Clicks travel through the window as a user's would: the current button lets them pass.
    QWindow *window = panel.windowHandle();
    // Clicking the window instead of the button makes Qt find the target under the pointer, so a
    // button that lets the mouse through is really passed over. The panel is the top-level widget,
    // so its coordinates are also the window's.
    for (InstrumentButton *button : buttons)
        QTest::mouseClick(window, Qt::LeftButton, {}, button->mapTo(&panel, button->rect().center()));
    // Three clicks give two signals, in button order: guitar is current and emits nothing.
    EXPECT_EQ(chosen, (std::vector{piano, bass4}));

    // The host makes the choice current; the same buttons now show it.
    panel.setInputs(inputs(piano));
    EXPECT_EQ(panel.instrumentToggle()->buttons(), buttons);
    EXPECT_EQ(buttons[1]->accessibleName(), "Piano diagrams (I)");
    // The current instrument's button carries no choice, while each other button carries the
    // instrument it would select. After the switch, guitar can be chosen again.
    EXPECT_FALSE(buttons[1]->switchButton().choice);
    EXPECT_EQ(buttons[0]->switchButton().choice, guitar);
}

TEST_F(ChordHelpPanelTest, SwitchingBetweenABassAndAUkuleleChangesTilesAndLegend)
{
    ChordHelpPanel panel(theme, inputs(bass4, true, {bass4, ukulele}));
    showAt(panel, QSize(230, 700));
    // Paints the legend afresh on each call, so it follows the current instrument. The first
    // primitive has to be a text, as std::get throws for any other kind.
    const auto legendText = [&] { return std::get<DiagramText>(panel.legend()->painter().primitives(QSizeF(213, 16)).front()).text; };
    EXPECT_EQ(legendText(), "EADG");
    for (QWidget *diagram : diagramsOf(panel)) {
        EXPECT_NE(dynamic_cast<BassChordDiagram *>(diagram), nullptr);
        EXPECT_EQ(diagram->size(), QSize(84, 78));
    }

    panel.setInputs(inputs(ukulele, true, {bass4, ukulele}));
    QCoreApplication::processEvents();
    EXPECT_EQ(legendText(), "GCEA - Ukulele");
    for (QWidget *diagram : diagramsOf(panel)) {
        // A ukulele needs another widget class and a narrower size, 62 instead of 84, so the bass
        // diagrams can't be reused here as they are for a transposed chart.
        EXPECT_NE(dynamic_cast<UkuleleChordDiagram *>(diagram), nullptr);
        EXPECT_EQ(diagram->size(), QSize(62, 78));
    }
    // Still two square columns, each diagram inside its tile.
    const std::vector<ChordTile *> &tiles = panel.board()->tiles();
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_EQ(tiles[0]->width(), tiles[0]->height());
    EXPECT_EQ(tiles[1]->y(), tiles[0]->y());
    EXPECT_GT(tiles[1]->x(), tiles[0]->geometry().right());
    // Index 2 is the third tile, so it starts the second row of the two columns. right() and
    // bottom() are the last pixels inside a tile, so a strictly greater position means no overlap.
    EXPECT_GT(tiles[2]->y(), tiles[0]->geometry().bottom());
    for (const ChordTile *tile : tiles)
        EXPECT_TRUE(tile->rect().contains(tile->diagram()->geometry())) << tile->title()->text().toStdString();
}

TEST_F(ChordHelpPanelTest, ShowsNoDiagramForAChordWithoutAVoicing)
{
    ChordHelpPanelInputs unknown = inputs(bass4);
    // "Cxyz" still parses to a chord and keeps its name, but no bass voicing is found for it.
    unknown.chords = chordsOf({u"C", u"Cxyz"});
    ChordHelpPanel panel(theme, unknown);
    showAt(panel, QSize(230, 600));
    const std::vector<QWidget *> diagrams = diagramsOf(panel);
    ASSERT_EQ(diagrams.size(), 2u);
    EXPECT_NE(dynamic_cast<BassChordDiagram *>(diagrams[0]), nullptr);
    auto *placeholder = dynamic_cast<NoDiagramTile *>(diagrams[1]);
    ASSERT_NE(placeholder, nullptr);
    // The placeholder has the size of a bass diagram, so a chord without a voicing takes the same
    // room as its neighbours.
    EXPECT_EQ(placeholder->size(), QSize(84, 78));
    EXPECT_EQ(panel.board()->tiles()[1]->title()->text(), "Cxyz");
}

TEST_F(ChordHelpPanelTest, SaysSoWhenTheChartHasNoChords)
{
    ChordHelpPanelInputs none = inputs(guitar);
    none.chords.clear();
    ChordHelpPanel panel(theme, none);
    showAt(panel, QSize(230, 600));
    // isVisible() is true only if the ancestors are visible too, so the panel has to be shown
    // before this can hold.
    EXPECT_TRUE(panel.noChordsMessage()->isVisible());
    EXPECT_EQ(panel.noChordsMessage()->text(), "No chords in this chart");
    EXPECT_FALSE(panel.scrollArea()->isVisible());

    panel.setInputs(inputs(guitar));
    // The message and the scroll area swap within setInputs itself, so no event processing is
    // needed before the check.
    EXPECT_FALSE(panel.noChordsMessage()->isVisible());
    EXPECT_TRUE(panel.scrollArea()->isVisible());
}

TEST_F(ChordHelpPanelTest, LaysTheStripOutInHundredWideTiles)
{
    ChordHelpPanel panel(theme, inputs(piano, false));
    showAt(panel, QSize(860, 154));
    const std::vector<ChordTile *> &tiles = panel.board()->tiles();
    ASSERT_EQ(tiles.size(), 4u);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        // Tiles follow each other without gaps after a margin of 8: the four start at x 8, 108,
        // 208 and 308.
        EXPECT_EQ(tiles[i]->geometry().topLeft(), QPoint(8 + 100 * static_cast<int>(i), 0));
        EXPECT_EQ(tiles[i]->width(), 100);
        EXPECT_TRUE(tiles[i]->rect().contains(tiles[i]->diagram()->geometry()));
        EXPECT_NE(dynamic_cast<PianoChordDiagram *>(tiles[i]->diagram()), nullptr);
    }
}

TEST_F(ChordHelpPanelTest, NeverTakesTheKeyboardFocus)
{
    ChordHelpPanel panel(theme, inputs(guitar));
    showAt(panel, QSize(230, 600));
    EXPECT_EQ(panel.focusPolicy(), Qt::NoFocus);
    // findChildren searches the whole tree, so this covers nested buttons and tiles as well. One
    // child that accepts focus could take the keyboard from the chart when clicked.
    for (const QWidget *child : panel.findChildren<QWidget *>())
        EXPECT_EQ(child->focusPolicy(), Qt::NoFocus) << child->metaObject()->className();
}

TEST_F(ChordHelpPanelTest, KeepsItsTilesWhenTheChordsStayTheSame)
{
    ChordHelpPanel panel(theme, inputs(guitar));
    showAt(panel, QSize(230, 600));
    // Copied rather than bound by reference, so the later comparisons are with the pointers from
    // before the update.
    const std::vector<ChordTile *> tiles = panel.board()->tiles();
    const std::vector<QWidget *> diagrams = diagramsOf(panel);

    panel.setInputs(inputs(guitar));
    EXPECT_EQ(panel.board()->tiles(), tiles);
    EXPECT_EQ(diagramsOf(panel), diagrams);

    // A transposed chart reuses the same tiles and diagrams with the new shapes.
    ChordHelpPanelInputs up = inputs(guitar);
    // Changes the chords in place, two semitones up, so the first one goes from G to A, as its
    // title and shape show below.
    for (Chord &chord : up.chords)
        chord = chord.transpose(2);
    panel.setInputs(up);
    EXPECT_EQ(panel.board()->tiles(), tiles);
    EXPECT_EQ(diagramsOf(panel), diagrams);
    EXPECT_EQ(tiles[0]->title()->text(), "A");
    const auto *a = dynamic_cast<GuitarChordDiagram *>(diagrams[0]);
    ASSERT_NE(a, nullptr);
    const ChordDiagramColors colors = ChordDiagramColors::from(theme.scheme, theme.accents.chord);
    // Painters compare by value, so this proves that the reused widget draws the new shape without
    // comparing pixels.
    EXPECT_EQ(a->painter(), FrettedDiagramPainter::guitar(*resolveGuitarShape(Chord::parse(u"A")), colors));
}

// Reads the painter rather than a picture, so the panel needn't be shown. The theme changes after
// construction, which makes setTheme responsible for passing the new colours on to the diagrams.
TEST_F(ChordHelpPanelTest, FollowsTheThemesChordAccent)
{
    ChordHelpPanel panel(theme, inputs(bass4));
    const AppTheme light = buildAppTheme(AppThemeChoice::warmUp);
    panel.setTheme(light);
    const auto *bass = dynamic_cast<BassChordDiagram *>(diagramsOf(panel)[0]);
    ASSERT_NE(bass, nullptr);
    const ChordDiagramColors colors = ChordDiagramColors::from(light.scheme, light.accents.chord);
    // These three checks pin the mapping from theme to diagram colours. Without them, a wrong
    // mapping would appear on both sides of the final comparison and go unnoticed.
    EXPECT_EQ(colors.dotColor, light.accents.chord);
    EXPECT_EQ(colors.lineColor, light.scheme.outlineVariant);
    EXPECT_EQ(colors.markColor, light.scheme.onSurfaceVariant);
    EXPECT_EQ(bass->painter(), BassDiagramPainter(*resolveBassLayout(Chord::parse(u"G"), kFourStringBassTuning), colors));
}

} // namespace
