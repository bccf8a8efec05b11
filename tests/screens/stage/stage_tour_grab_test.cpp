#include "stage_page_fixture.h"

#include "data/repository/first_value.h"
#include "data/repository/setlist_repository.h"
#include "import/resource_asset_bundle.h"
#include "import/sample_songs.h"
#include "import/tour_library.h"
#include "screen_models/pdf/chart_pdfs.h"
#include "screen_models/pdf/pdf_chart_opener.h"
#include "screen_models/pdf/poppler_chart_renderer.h"
#include "screens/autoscroll/autoscroll_transport_pill.h"
#include "screens/chart/chart_canvas.h"
#include "screens/chart/chord_pro_view.h"
#include "screens/pdf/pdf_chart_view.h"
#include "screens/stage/stage_next_up_line.h"
#include "screens/stage/stage_setlist_sidebar.h"
#include "screens/stage/stage_top_strip.h"
#include "support/wait_until.h"
#include "support/widget_grab.h"

#include <QScrollBar>
#include <QTemporaryDir>

namespace {

// The seeded tour library's first set on stage, dark and on paper, for a person to look at
// (STAGEQUIRE_GRAB_DIR); the test checks that the stage's parts stand where they belong.
class StageTourGrabTest : public StagePageFixture {
protected:
    void SetUp() override
    {
        StagePageFixture::SetUp();
        bandId = awaitTask(tour.seedFirstRunBands(QStringLiteral("local-user"))).tourBand.id();
        settleLibrary();
    }
    SetlistPlayContext featuresSet(int index)
    {
        std::vector<Setlist> sets = awaitTask(firstValue(repositories.setlists().watchAll(bandId)));
        const auto features = std::find_if(sets.begin(), sets.end(), [](const Setlist &set) {
            return set.name() == QStringLiteral("StageQuire Features");
        });
        EXPECT_NE(features, sets.end());
        std::vector<Song> songs = awaitTask(firstValue(repositories.songs().watchAll(bandId)));
        const auto loaded = [&songs](const QString &id) -> const Song * {
            const auto found = std::find_if(songs.begin(), songs.end(), [&id](const Song &song) { return song.id() == id; });
            return found == songs.end() ? nullptr : &*found;
        };
        std::optional<SetlistPlayBuild> build = buildSetlistPlayContext(features->entries(), loaded, 0, [](int, SetlistEntry) -> Task<> { co_return; });
        EXPECT_TRUE(build.has_value());
        return build->context.atIndex(index);
    }

    QTemporaryDir artRoot;
    ResourceAssetBundle assets;
    SampleSongs samples{repositories, assets, [root = artRoot.path()]() -> Task<QString> { co_return root; }};
    TourLibrary tour{samples};
};

} // namespace

TEST_F(StageTourGrabTest, TheFeaturesSetOnStageDarkAndOnPaper)
{
    for (const bool paper : {false, true}) {
        awaitTask(repositories.settings().setBool(QString::fromLatin1(PerformanceScreen::kPaperStageKey), paper));
        for (const QSize size : {QSize(1280, 800), QSize(700, 560)}) {
            root.resize(size);
            settle();
            const SetlistPlayContext set = featuresSet(1);
            PerformanceScreen *stage = open({set.current().song, set, {}});
            EXPECT_EQ(stage->paperStage(), paper);
            EXPECT_EQ(stage->sidebarShown(), size.width() >= kStageSidebarMinPageWidthPx);
            ASSERT_TRUE(stage->nextUpLine()->isVisible());
            EXPECT_FALSE(stage->nextUpLine()->text().isEmpty());
            const QRect area = stage->chartView()->geometry();
            const QRect line = stage->nextUpLine()->geometry();
            const QRect pill = stage->transportPill()->geometry();
            EXPECT_TRUE(area.contains(line)) << "the next-up line stays on the chart area";
            EXPECT_TRUE(area.contains(pill));
            EXPECT_LT(line.bottom(), pill.top());
            if (stage->sidebarShown()) {
                EXPECT_LE(stage->topStrip()->geometry().right(), stage->sidebar()->geometry().left());
            }
            saveWidgetGrab(root, QStringLiteral("stage_%1_%2").arg(paper ? QStringLiteral("paper") : QStringLiteral("dark")).arg(size.width()));
            press(Qt::Key_Escape);
            ASSERT_EQ(stageOnTop(), nullptr);
        }
    }
}

TEST_F(StageTourGrabTest, CleanStageAndAnEmptyChartOnPaper)
{
    awaitTask(repositories.settings().setBool(QString::fromLatin1(PerformanceScreen::kPaperStageKey), true));
    root.resize(1000, 700);
    settle();
    const SetlistPlayContext set = featuresSet(0);
    const Song empty = addSong(QStringLiteral("No chart here"), QString());
    PerformanceScreen *stage = open({empty, std::nullopt, {}});
    ASSERT_NE(stage->emptyChartPanel(), nullptr);
    const QRect panel = stage->emptyChartPanel()->geometry();
    EXPECT_TRUE(stage->emptyChartPanel()->parentWidget()->rect().contains(panel));
    EXPECT_GT(panel.height(), 300);
    saveWidgetGrab(root, QStringLiteral("stage_paper_empty"));
    press(Qt::Key_Escape);

    stage = open({set.current().song, set, {}});
    QWidget *area = stage->chartView()->viewport();
    QTest::mouseClick(area, Qt::LeftButton, {}, area->rect().center());
    settle();
    ASSERT_FALSE(stage->controlsVisible());
    EXPECT_TRUE(stage->nextUpLine()->isVisible());
    EXPECT_TRUE(stage->sidebar()->isVisible());
    saveWidgetGrab(root, QStringLiteral("stage_paper_clean"));
}

// A tour song with a PDF chart attached, on stage in the features set, over the real renderer.
TEST_F(StageTourGrabTest, ATourSongWithAPdfChartOnStage)
{
    pdfCharts.openPdfChart = limitedPdfChartOpener(clock, openPopplerChartRenderer);
    root.resize(1280, 800);
    settle();
    const SetlistPlayContext set = featuresSet(1);
    pdfCharts.attach(set.current().song.id(), makeTenPageChartPdf(), QStringLiteral("Tour chart.pdf"));
    settleLibrary();
    PerformanceScreen *stage = open({set.current().song, set, {}});
    ASSERT_NE(stage->pdfView(), nullptr);
    ASSERT_TRUE(processEventsUntil([stage] {
        stage->pdfView()->viewport()->repaint();
        return !stage->pdfView()->sharpPages().empty();
    }));
    EXPECT_FALSE(stage->pdfView()->errorText());
    EXPECT_TRUE(stage->pdfView()->geometry().contains(stage->nextUpLine()->geometry()));
    saveWidgetGrab(root, QStringLiteral("stage_tour_pdf"));
}

// At 800x600 with the set beside it, a song of the set with the metronome on and off: the chart
// is fitted anew to the room left above the next-up line and the metronome's beat and count-in
// number, which stand over the chart's lower right corner, and its last line ends above them.
TEST_F(StageTourGrabTest, TheChartEndsAboveTheNextUpLineAndTheMetronome)
{
    root.resize(800, 600);
    settle();
    const SetlistPlayContext set = featuresSet(5);
    PerformanceScreen *stage = open({set.current().song, set, {}});
    ASSERT_TRUE(stage->sidebarShown());
    const auto inStage = [stage](const QWidget *widget) { return QRect(widget->mapTo(stage, QPoint(0, 0)), widget->size()); };
    for (const bool metronomeOn : {true, false}) {
        SCOPED_TRACE(metronomeOn ? "metronome on" : "metronome off");
        press(Qt::Key_M);
        advance(StageFitScheduler::kResizeDebounce);
        settleLibrary();
        EXPECT_EQ(stage->chartView()->verticalScrollBar()->maximum(), 0) << "the whole song fits at " << stage->textFit().shownSize();
        const auto *canvas = stage->chartView()->findChild<ChartCanvas *>();
        ASSERT_NE(canvas, nullptr);
        ASSERT_GT(canvas->rowCount(), 0);
        const QRectF lastRow = canvas->rowRect(canvas->rowCount() - 1);
        const int chartEnd = canvas->mapTo(stage, lastRow.bottomLeft().toPoint()).y();
        EXPECT_LE(chartEnd, inStage(stage->nextUpLine()).top()) << "the chart runs under " << stage->nextUpLine()->text().toStdString();
        const QWidget *beat = stage->findChild<QWidget *>(QStringLiteral("metronomeIndicator"));
        const QWidget *countIn = stage->findChild<QWidget *>(QStringLiteral("metronomeCountIn"));
        ASSERT_EQ(beat != nullptr && beat->isVisible(), metronomeOn);
        if (metronomeOn) {
            EXPECT_LE(chartEnd, inStage(beat).top()) << "the chart runs under the beat";
            ASSERT_NE(countIn, nullptr);
            EXPECT_LE(chartEnd, inStage(countIn).top()) << "the chart runs under the count-in number";
        }
        saveWidgetGrab(root, QStringLiteral("stage_800_metronome_%1").arg(metronomeOn ? QStringLiteral("on") : QStringLiteral("off")));
    }
}
