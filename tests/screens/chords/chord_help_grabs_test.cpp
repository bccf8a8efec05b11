// Renders the chord help panel in both forms for each kind of instrument, checks what a person
// would see go wrong (cut names, diagrams outside their tiles, a legend past the edge), and
// writes the pictures to STAGEQUIRE_GRAB_DIR when it is set.

#include "screen_models/chords/diagram_painting.h"
#include "screens/chords/chord_help_panel.h"
#include "screens/chords/chord_tile.h"
#include "screens/chords/chord_tile_board.h"
#include "screens/chords/elided_text.h"
#include "screens/chords/instrument_toggle.h"
#include "shell/theme/app_theme.h"
#include "shell/theme/theme_style.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using enum ChordDiagramInstrument;

// The window sizes the panel stands in: beside a chart in a window at least 900 wide (the panel
// is 230 wide, the window's height less its top bar), below one in a narrower window.
constexpr QSize kBesideChart(230, 756);
constexpr QSize kBelowChart(860, 154);

// Gives 22 chords in a fixed order, among them slash chords such as D/F# and long names such as
// F#m7b5, which need the most room in a tile title.
std::vector<Chord> sampleChords()
{
    std::vector<Chord> chords;
    for (const char16_t *token : {u"G",  u"D/F#",   u"Em7",   u"Bdim", u"Cadd9", u"Am",  u"C",     u"D",     u"Bm", u"F#m7b5", u"E7#9",
                                  u"Bb", u"Ebmaj7", u"Gsus4", u"A7",   u"E",     u"C/G", u"Fmaj7", u"Dsus2", u"G7", u"Cdim7",  u"Abm"})
        chords.push_back(Chord::parse(token));
    return chords;
}

// The application's palette and style sheet for one theme, as the running application has them.
class AppliedTheme {
public:
    // The initialisers copy the current palette and sheet before the body replaces them, and the
    // destructor puts them back. An instance therefore has to outlive the widgets that are to be
    // drawn in its theme.
    explicit AppliedTheme(const AppTheme &theme) : m_palette(QApplication::palette()), m_sheet(qApp->styleSheet())
    {
        QApplication::setPalette(themePalette(theme));
        qApp->setStyleSheet(themeStyleSheet(theme));
    }
    ~AppliedTheme()
    {
        qApp->setStyleSheet(m_sheet);
        QApplication::setPalette(m_palette);
    }

private:
    QPalette m_palette;
    QString m_sheet;
};

// Does nothing when the variable is unset or empty. Otherwise it creates the folder, parents
// included, and fails the test if the picture can't be written; the .png suffix selects the image
// format.
void saveGrab(QWidget &widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("STAGEQUIRE_GRAB_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    EXPECT_TRUE(widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

// Needs a panel that has been shown and laid out, since it reads final geometry. Buttons are
// mapped into panel coordinates because they sit deeper in the widget tree.
void expectNothingCutOrOverlapping(const ChordHelpPanel &panel)
{
    const QRect visible = panel.rect();
    for (const InstrumentButton *button : panel.instrumentToggle()->buttons())
        EXPECT_TRUE(visible.contains(QRect(button->mapTo(&panel, QPoint()), button->size())));

    // The legend's text is painted rather than held in child widgets, so its extent comes from the
    // painter's primitives: the furthest right edge of any text box, starting from 0.
    double legendRight = 0;
    for (const DiagramPrimitive &primitive : panel.legend()->painter().primitives(QSizeF(panel.legend()->size()))) {
        if (const auto *text = std::get_if<DiagramText>(&primitive))
            legendRight = std::max(legendRight, diagramTextBox(*text).right());
    }
    EXPECT_LE(legendRight, panel.legend()->width());

    const std::vector<ChordTile *> &tiles = panel.board()->tiles();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const ChordTile *tile = tiles[i];
        // The title shows a shortened text when it lacks room, so any difference from the full
        // text means a cut name.
        EXPECT_EQ(tile->title()->shownText(), tile->title()->text()) << "cut chord name";
        EXPECT_TRUE(tile->rect().contains(tile->diagram()->geometry())) << tile->title()->text().toStdString();
        EXPECT_TRUE(tile->rect().contains(tile->title()->geometry())) << tile->title()->text().toStdString();
        // QRect::bottom() is the last row inside the rectangle: a title at y 0 with height 16 has
        // bottom 15, and a diagram starting at 16 passes.
        EXPECT_LE(tile->title()->geometry().bottom(), tile->diagram()->geometry().top());
        if (i > 0) {
            // Compares each tile with the one before it in list order, which includes the step
            // from the end of one row to the start of the next.
            EXPECT_FALSE(tile->geometry().intersects(tiles[i - 1]->geometry()));
        }
    }
}

// Two themes, two forms and four instruments make 16 panels, each with its own picture name, so no
// grab overwrites another.
TEST(ChordHelpPanelGrabs, BothFormsForEveryKindOfInstrument)
{
    const std::vector<std::pair<ChordDiagramInstrument, QString>> instruments{
        {guitar, "guitar"}, {piano, "piano"}, {bass5, "bass5"}, {ukulele, "ukulele"}};
    for (const AppThemeChoice choice : {AppThemeChoice::backstage, AppThemeChoice::warmUp}) {
        const AppTheme theme = buildAppTheme(choice);
        // Lives for one pass of the theme loop, so each panel is destroyed before the previous
        // palette and sheet come back, even when an ASSERT leaves the test early.
        const AppliedTheme applied(theme);
        for (const bool side : {true, false}) {
            for (const auto &[instrument, name] : instruments) {
                SCOPED_TRACE((name + (side ? " beside" : " below")).toStdString());
                // Four instruments are enabled, which is more than the toggle shows side by side,
                // so these pictures have its single cycling button.
                ChordHelpPanel panel(theme, {sampleChords(), side, instrument, {guitar, piano, bass5, ukulele}});
                panel.resize(side ? kBesideChart : kBelowChart);
                panel.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
                QCoreApplication::processEvents();
                EXPECT_EQ(panel.size(), side ? kBesideChart : kBelowChart);
                expectNothingCutOrOverlapping(panel);
                saveGrab(panel, QStringLiteral("chord-help-%1-%2-%3")
                                    .arg(side ? QStringLiteral("side") : QStringLiteral("strip"), name, themeMemberName(choice)));
            }
        }
    }
}

TEST(ChordHelpPanelGrabs, ThreeInstrumentButtonsAndAnEmptyChart)
{
    const AppTheme theme = buildAppTheme(AppThemeChoice::backstage);
    const AppliedTheme applied(theme);
    ChordHelpPanel panel(theme, {{}, true, bass4, {guitar, piano, bass4}});
    panel.resize(kBesideChart.width(), 300);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QCoreApplication::processEvents();
    // With no chords given, the toggle's three buttons and the legend are what is left to measure.
    expectNothingCutOrOverlapping(panel);
    saveGrab(panel, QStringLiteral("chord-help-side-empty"));
}

} // namespace
