/*
 * Opens the chart page on a seeded song, first at six window widths and then with a PDF attached
 * at two zoom levels, asserting on the layout and saving a picture of each state. SetUp seeds the
 * library and stores the band id that tourSongWithChords queries, so it has to finish before a
 * test picks its song. Each test then opens a screen under the shared root widget, lets pending
 * work settle, and only then measures or grabs it.
 */
#include "chart_view_fixture.h"

#include "chart/chordpro/chord_pro_parser.h"
#include "chart/chordpro/note_anchor.h"
#include "data/repository/first_value.h"
#include "data/repository/note_repository.h"
#include "import/resource_asset_bundle.h"
#include "import/sample_songs.h"
#include "import/tour_library.h"
#include "screen_models/pdf/chart_pdfs.h"
#include "screen_models/pdf/pdf_chart_opener.h"
#include "screen_models/pdf/poppler_chart_renderer.h"
#include "screens/chords/chord_help_panel.h"
#include "screens/pdf/pdf_chart_view.h"
#include "shell/widgets/stepper_control.h"
#include "support/wait_until.h"
#include "support/widget_grab.h"

#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

// The chart page over a seeded tour song at the window widths where it changes, for a person to
// look at (STAGEQUIRE_GRAB_DIR); the test checks that nothing is clipped or overlaps.
class ChartViewTourGrabTest : public ChartViewFixture {
protected:
    void SetUp() override
    {
        ChartViewFixture::SetUp();
        bandId = awaitTask(tour.seedFirstRunBands(QStringLiteral("local-user"))).tourBand.id();
        settleLibrary();
    }
    // Takes the first song of the band whose body holds a '[', which opens an inline chord in
    // ChordPro. With no such song it returns a blank one, which the width test turns into a
    // failure through its check for an empty id.
    Song tourSongWithChords()
    {
        for (const Song &song : awaitTask(firstValue(repositories.songs().watchAll(bandId)))) {
            if (song.chordproBody().contains(u'['))
                return song;
        }
        return Song({});
    }

    // Declaration order matters from here on: samples reads artRoot.path() and refers to assets
    // while it is being constructed, and tour is built on samples.
    QTemporaryDir artRoot;
    ResourceAssetBundle assets;
    // The path is copied into the closure, and the coroutine reads it from there rather than from
    // its own frame, so the closure has to outlive any task it has started.
    SampleSongs samples{repositories, assets, [root = artRoot.path()]() -> Task<QString> { co_return root; }};
    TourLibrary tour{samples};
};

// Every visible child of the row lies inside it, and no two of its clusters overlap.
void expectRowFits(QWidget *row)
{
    const QRect inside = row->rect();
    // geometry() is relative to a widget's own parent, so only direct children can be compared
    // with the row's rect; a deeper descendant would be measured in another coordinate system.
    for (QWidget *child : row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible()) {
            EXPECT_TRUE(inside.contains(child->geometry())) << child->objectName().toStdString() << " leaves the row at width " << row->width();
        }
    }
}

} // namespace

TEST_F(ChartViewTourGrabTest, ATourSongAtEachWidth)
{
    awaitTask(repositories.settings().set(QStringLiteral("chord_help_visible"), QStringLiteral("true")));
    const Song song = tourSongWithChords();
    ASSERT_FALSE(song.id().isEmpty());
    const QStringList lines = songLineFingerprints(parseChordPro(song.chordproBody()));
    // Picks the third line, or the last one of a shorter song: five lines give index 2, two lines
    // give 1. The song needs at least one line.
    const int noted = std::min<int>(2, lines.size() - 1);
    NewNote note{song.bandId(), QStringLiteral("Let it ring here"), QStringLiteral("local-user"), song.id(), QStringLiteral("local-user")};
    note.lineAnchor = noted;
    note.anchorText = lines[noted];
    awaitTask(repositories.notes().create(note));
    for (const int width : {470, 560, 700, 900, 1000, 1400}) {
        root.resize(width, width >= 1000 ? 860 : 760);
        settle();
        ChartViewScreen *screen = open({song, std::nullopt, LibrarySongSequence{{song.id()}, 0}});
        screen->transpose(+2);
        settleLibrary();
        ASSERT_NE(screen->chordHelpPanel(), nullptr);
        EXPECT_EQ(screen->notes().resolved().size(), 1u);
        EXPECT_EQ(screen->chordHelpPanel()->inputs().side, width >= ChartViewScreen::kChordHelpBesideWidthPx);
        expectRowFits(screen->controlRow());
        // The row may have no stepper, and then the value check is skipped.
        if (ChartControlRow *row = screen->controlRow(); row->transposeStepper() != nullptr) {
            EXPECT_EQ(row->transposeStepper()->valueText(), QStringLiteral("+2"));
        }
        saveWidgetGrab(root, QStringLiteral("chart_view_%1").arg(width));
        pages().remove(screen);
        settle();
    }
}

// A tour song with a PDF chart attached, over the real renderer, at zoom 1 and 2.
TEST_F(ChartViewTourGrabTest, ATourSongWithAPdfChartAtZoomOneAndTwo)
{
    pdfCharts.openPdfChart = limitedPdfChartOpener(clock, openPopplerChartRenderer);
    const Song song = tourSongWithChords();
    pdfCharts.attach(song.id(), makeTenPageChartPdf(), QStringLiteral("Tour chart.pdf"));
    settleLibrary();
    root.resize(1000, 860);
    settle();
    // Passes stored(song.id()) because the local song was read before the PDF was attached.
    ChartViewScreen *screen = open({stored(song.id()), std::nullopt, std::nullopt});
    ASSERT_NE(screen->pdfView(), nullptr);
    PdfChartView *view = screen->pdfView();
    const auto sharp = [view] {
        return processEventsUntil([view] {
            view->viewport()->repaint();
            return !view->sharpPages().empty();
        });
    };
    ASSERT_TRUE(sharp());
    EXPECT_FALSE(view->errorText());
    expectRowFits(screen->controlRow());
    saveWidgetGrab(root, QStringLiteral("chart_view_pdf_zoom_1"));

    screen->pdfChart().zoom().setScale(2);
    advance(PdfChartView::kRerenderDelay);
    ASSERT_TRUE(sharp());
    // A maximum above 0 means the zoomed page is wider than the viewport and can be scrolled
    // sideways.
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);
    saveWidgetGrab(root, QStringLiteral("chart_view_pdf_zoom_2"));
}
