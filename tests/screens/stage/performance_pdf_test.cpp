/*
 * Runs the stage with songs whose chart is an attached PDF and checks zooming, its delayed saving,
 * and page turns. Each test stores its songs and settings first, opens the stage, sends keys
 * through the window, and reads the zoom, scroll bar or playthrough back.
 */
#include "stage_page_fixture.h"

#include "screen_models/pdf/chart_pdfs.h"
#include "screen_models/pdf/pdf_zoom_controller.h"
#include "screens/pdf/pdf_chart_view.h"
#include "screens/stage/stage_top_strip.h"
#include "shell/keyboard/app_shortcut_registry.h"

#include <QScrollBar>

namespace {

using namespace std::chrono_literals;

constexpr auto kPageTurnDone = 300ms; // past a page turn's 220 ms

class StagePdfTest : public StagePageFixture {
protected:
    // The song is added first because the PDF is attached by its id. It is read again once the
    // library has settled, so the caller holds the stored song and not the copy made before the
    // attachment.
    Song pdfSong(const QString &title)
    {
        const Song song = addSong(title, QStringLiteral("[G]Words the PDF replaces"));
        pdfCharts.attach(song.id(), makeChartPdf({ChartPdfPage{}}), title + QStringLiteral(".pdf"));
        settleLibrary();
        return *awaitTask(repositories.songs().getById(song.id()));
    }
    // Picks the two rows by their key labels, so the same helper sees the PDF wording on a PDF
    // song and the text-size wording on a text song.
    QStringList zoomHelp()
    {
        QStringList rows;
        for (const ShortcutEntry &entry : registry.forScreen(QString::fromLatin1(PerformanceScreen::kScreenName))) {
            if (entry.keysLabel == QStringLiteral("+ / -") || entry.keysLabel == QStringLiteral("0"))
                rows << entry.description;
        }
        return rows;
    }
};

} // namespace

TEST_F(StagePdfTest, APdfSongShowsItsPagesWhichPlusMinusAndZeroZoom)
{
    const Song song = pdfSong(QStringLiteral("Pages"));
    // The setting holds percent: 400 comes back as zoom 4.0, which leaves Plus no room.
    awaitTask(repositories.settings().setInt(pdfZoomSettingKey(song.id()), 400));
    PerformanceScreen *stage = open({song, std::nullopt, {}});
    ASSERT_NE(stage->pdfView(), nullptr);
    EXPECT_TRUE(stage->pdfView()->isVisible());
    EXPECT_EQ(stage->emptyChartPanel(), nullptr);
    EXPECT_EQ(zoomHelp(), (QStringList{QStringLiteral("Zoom in/out (also pinch)"), QStringLiteral("Fit to width")}));
    EXPECT_EQ(stage->topStrip()->findChild<QWidget *>(QStringLiteral("commentsToggle")), nullptr);
    ASSERT_DOUBLE_EQ(stage->pdfChart().zoom().zoom(), 4.0);

    press(Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(stage->pdfChart().zoom().zoom(), 4.0) << "the largest zoom";
    press(Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(stage->pdfChart().zoom().zoom(), 3.75);
    press(Qt::Key_0);
    EXPECT_DOUBLE_EQ(stage->pdfChart().zoom().zoom(), 1.0) << "fit to width";
    // The zoom is saved only after a delay; 1.0 is then stored as 100.
    advance(PdfZoomController::kWriteDelay);
    EXPECT_EQ(setting(pdfZoomSettingKey(song.id())), QStringLiteral("100"));
}

TEST_F(StagePdfTest, PageTurnsMoveThroughThePagesAndAtTheEndToTheNextSong)
{
    const Song pdf = pdfSong(QStringLiteral("Pages"));
    const Song text = addSong(QStringLiteral("Words"), QStringLiteral("[G]Short"));
    PerformanceScreen *stage = open({pdf, setOf({pdf, text}, 0), {}});
    ASSERT_NE(stage->pdfView(), nullptr);
    QScrollBar *bar = stage->pdfView()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "four pages are taller than the stage";

    press(Qt::Key_PageDown);
    advance(kPageTurnDone);
    EXPECT_GT(bar->value(), 0);
    press(Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The bar already stands at its maximum, so this turn leaves the PDF for entry 1 of the set.
    press(Qt::Key_PageDown);
    EXPECT_EQ(stage->playthrough().context()->index(), 1);
    EXPECT_EQ(stage->pdfView(), nullptr);
    EXPECT_EQ(zoomHelp(), (QStringList{QStringLiteral("Bigger/smaller text"), QStringLiteral("Auto-fit text")}));
}
