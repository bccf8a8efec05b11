#include "chart_view_fixture.h"

#include "fakes/fake_file_dialog_platform.h"
#include "screen_models/pdf/chart_pdfs.h"
#include "screen_models/pdf/pdf_zoom_controller.h"
#include "screens/pdf/pdf_chart_view.h"
#include "shell/desktop/file_dialogs.h"
#include "shell/keyboard/app_shortcut_registry.h"
#include "shell/menu/global_menu_controller.h"
#include "support/wait_until.h"

#include <QFile>
#include <QNativeGestureEvent>
#include <QStackedWidget>

namespace {

const QString kChordChart = QStringLiteral("{title: Road}\n[G]Down the [C]road\n");

// The chart page over songs whose PDF charts are attached in a temporary folder.
class ChartViewPdfTest : public ChartViewFixture {
protected:
    // Stores a song, attaches a one-page PDF named after its title and returns the song as read
    // back from the repository. The copy from addSong predates the attachment, so opening the page
    // with that one would not show the PDF.
    Song pdfSong(const QString &title, const QString &chart = QString())
    {
        const Song song = addSong(title, chart);
        pdfCharts.attach(song.id(), makeChartPdf({ChartPdfPage{}}), title + QStringLiteral(".pdf"));
        settleLibrary();
        return stored(song.id());
    }
    // Gives the description of the first shortcut with this label on the chart screen, or nothing
    // if no such key is registered. It asks the registry afresh, so it follows a change of song.
    std::optional<QString> helpFor(const QString &keys)
    {
        for (const ShortcutEntry &entry : registry.forScreen(QString::fromLatin1(ChartViewScreen::kScreenName))) {
            if (entry.keysLabel == keys)
                return entry.description;
        }
        return std::nullopt;
    }
    QStringList helpTexts()
    {
        QStringList texts;
        for (const ShortcutEntry &entry : registry.forScreen(QString::fromLatin1(ChartViewScreen::kScreenName)))
            texts << entry.description;
        return texts;
    }
    // The pointer leads into the caller's list, so that list must be a named variable that
    // outlives the result; one built within the call would be gone before the pointer is used.
    const GlobalMenuItem *menuItem(const std::vector<GlobalMenuItem> &items, const QString &label)
    {
        for (const GlobalMenuItem &item : items) {
            if (item.label == label)
                return &item;
        }
        return nullptr;
    }
    // Sends a whole trackpad gesture: begin, one zoom step and end. The zoom value is a relative
    // change, so 0.2 makes the pages 1.2 times as large. Settling after each event lets the view
    // react before the next.
    void pinch(QWidget *target, double by)
    {
        const QPointingDevice *pad = QPointingDevice::primaryPointingDevice();
        for (const auto &[type, value] : {std::pair{Qt::BeginNativeGesture, 0.0}, std::pair{Qt::ZoomNativeGesture, by},
                                          std::pair{Qt::EndNativeGesture, 0.0}}) {
            QNativeGestureEvent event(type, pad, 2, QPointF(10, 10), QPointF(10, 10), QPointF(10, 10), value, QPointF());
            QCoreApplication::sendEvent(target, &event);
            settle();
        }
    }
};

} // namespace

// Both songs have chords in their text, so it is the PDF and not an empty chart that takes
// transposing away. The page starts on the text song, steps to the PDF and back, and the help must
// switch both ways.
TEST_F(ChartViewPdfTest, ASongWithAPdfShowsItsPagesWithZoomInsteadOfTransposeAndTheHelpSwitchesWithTheSong)
{
    const Song text = addSong(QStringLiteral("Words"), kChordChart);
    const Song pdf = pdfSong(QStringLiteral("Pages"), kChordChart);
    ChartViewScreen *screen = open({text, std::nullopt, LibrarySongSequence{{text.id(), pdf.id()}, 0}});
    EXPECT_EQ(screen->pdfView(), nullptr);
    EXPECT_EQ(helpFor(QStringLiteral("+")), QStringLiteral("Bigger text"));

    press(Qt::Key_Right);
    settleLibrary();
    ASSERT_NE(screen->pdfView(), nullptr);
    EXPECT_TRUE(screen->pdfView()->isVisible());
    // The list holds exactly one file: nothing was opened for the text song, and the PDF was
    // opened once.
    EXPECT_EQ(pdfCharts.opened, QStringList{*screen->pdfChart().file()});
    EXPECT_EQ(helpFor(QStringLiteral("+")), QStringLiteral("Zoom in"));
    EXPECT_EQ(helpFor(QStringLiteral("+ / -")), QStringLiteral("Zoom in/out (also pinch, or Ctrl+scroll)"));
    for (const char *gone : {"Transpose up", "Capo up", "Copy chart to clipboard", "Show/Hide chords", "Show/Hide comments",
                             "Show/Hide my notes", "Show/Hide chord help (fingering diagrams)"}) {
        EXPECT_FALSE(helpTexts().contains(QString::fromLatin1(gone))) << gone;
    }
    EXPECT_EQ(screen->controlRow()->transposeStepper(), nullptr);

    // = (the + key) zooms by a quarter, shown in the menu's stepper as a percentage; Shift + transposes nothing.
    press(Qt::Key_Equal);
    EXPECT_DOUBLE_EQ(screen->pdfChart().zoom().zoom(), 1.25);
    // On a text chart this key transposes. Here it must change neither the transposition nor the
    // zoom, although the plain + key zooms.
    press(Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_EQ(screen->model().transposeSteps(), 0);
    EXPECT_DOUBLE_EQ(screen->pdfChart().zoom().zoom(), 1.25);
    const std::vector<GlobalMenuItem> items = menu.buildItems();
    ASSERT_NE(menuItem(items, QStringLiteral("Zoom")), nullptr);
    EXPECT_EQ(menuItem(items, QStringLiteral("Zoom"))->stepper->valueText(), QStringLiteral("125%"));
    for (const char *gone : {"Transpose", "Capo", "Hide chords", "Hide chord help", "Copy chart to clipboard", "Add song note"}) {
        EXPECT_EQ(menuItem(items, QString::fromLatin1(gone)), nullptr) << gone;
    }
    // The zoom is written after a delay, so the clock has to pass it before the setting is read.
    // It is stored as a whole percentage: 1.25 becomes 125.
    advance(PdfZoomController::kWriteDelay);
    EXPECT_EQ(awaitTask(repositories.settings().get(pdfZoomSettingKey(pdf.id()))), QStringLiteral("125"));

    press(Qt::Key_Left);
    settleLibrary();
    EXPECT_EQ(screen->pdfView(), nullptr);
    EXPECT_EQ(helpFor(QStringLiteral("+")), QStringLiteral("Bigger text"));
}

TEST_F(ChartViewPdfTest, APinchOnThePagesScalesTheStoredZoomContinuously)
{
    const Song song = pdfSong(QStringLiteral("Pages"));
    // The stored percentage is in place before the page opens and is read as 1.5. The pinch then
    // multiplies it, 1.5 × 1.2 = 1.8, and does not snap to the quarter steps of the keys.
    awaitTask(repositories.settings().setInt(pdfZoomSettingKey(song.id()), 150));
    ChartViewScreen *screen = open({song, std::nullopt, std::nullopt});
    ASSERT_NE(screen->pdfView(), nullptr);
    ASSERT_DOUBLE_EQ(screen->pdfChart().zoom().zoom(), 1.5);
    pinch(screen->pdfView()->viewport(), 0.2);
    EXPECT_DOUBLE_EQ(screen->pdfChart().zoom().zoom(), 1.8);
}

TEST_F(ChartViewPdfTest, AReplacedPdfReopensAfterTheEditorCloses)
{
    const Song song = pdfSong(QStringLiteral("Pages"));
    // Stands in for the editor: it swaps the attached file while the editor would be open and
    // returns at once, which the page sees as the editor closing.
    seams.openEditor = [this](Song edited) -> Task<> {
        pdfCharts.attach(edited.id(), makeTenPageChartPdf(), QStringLiteral("Pages v2.pdf"));
        co_return;
    };
    ChartViewScreen *screen = open({song, std::nullopt, std::nullopt});
    ASSERT_EQ(pdfCharts.opened.size(), 1);
    press(Qt::Key_E);
    settleLibrary();
    EXPECT_EQ(pdfCharts.opened.size(), 2) << "same path, new size: opened again";
    // The path is the same both times, so comparing paths alone would miss the new file. The page
    // has to notice the change in the file itself and show the new name.
    EXPECT_EQ(pdfCharts.opened.back(), pdfCharts.opened.front());
    EXPECT_EQ(screen->pdfChart().chartRef()->fileName(), QStringLiteral("Pages v2.pdf"));
}

TEST_F(ChartViewPdfTest, PrintingSendsTheFilesOwnPagesAndUnreadableBytesPrintAsOnePage)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        int pages;
    };
    const QByteArray tenPages = makeTenPageChartPdf();
    // Cutting the file to 300 bytes leaves a PDF whose pages cannot be counted. It still prints,
    // as one page, and the bytes must go through unchanged in both cases.
    for (const Case &c : {Case{"ten pages", tenPages, 10}, Case{"truncated", tenPages.left(300), 1}}) {
        const Song song = addSong(QString::fromLatin1(c.name), QString());
        pdfCharts.attach(song.id(), c.bytes, QStringLiteral("chart.pdf"));
        settleLibrary();
        std::optional<PrintDocumentBuilder> printed;
        QString jobName;
        seams.showPrintPreview = [&](PrintDocumentBuilder build, QString job, QString) {
            printed = std::move(build);
            jobName = job;
        };
        ChartViewScreen *screen = open({stored(song.id()), std::nullopt, std::nullopt});
        EXPECT_TRUE(screen->facts().printEnabled) << c.name;
        press(Qt::Key_P, Qt::ControlModifier);
        ASSERT_TRUE(printed) << c.name;
        const PrintDocument document = awaitTask((*printed)(PrintPageFormat{}));
        EXPECT_EQ(document.pageCount, c.pages) << c.name;
        EXPECT_EQ(document.bytes, c.bytes) << c.name;
        EXPECT_EQ(jobName, QString::fromLatin1(c.name));
        // Closes this case's page, so the next Ctrl+P goes to the page of the next song.
        root.pages().maybePop();
        settleLibrary();
    }
}

TEST_F(ChartViewPdfTest, ExportSuggestsTheAttachedFilesNameAndAMissingFileIsSaidSo)
{
    FakeFileDialogPlatform platform;
    FileDialogs dialogs(platform, root.messages(), [](const std::exception_ptr &, const QString &) {});
    // The page gets its file dialogs from the fixture, so they are set before it opens. The
    // platform answers with a fixed path, which lets the test tell the suggested name, Pages.pdf,
    // from the chosen one, renamed.pdf.
    fileDialogs = &dialogs;
    QTemporaryDir target;
    platform.answer = target.filePath(QStringLiteral("renamed.pdf"));
    const Song song = pdfSong(QStringLiteral("Pages"));
    ChartViewScreen *screen = open({song, std::nullopt, std::nullopt});
    screen->exportAsFile();
    // The file is read on a worker thread.
    ASSERT_TRUE(processEventsUntil([&] { return root.messages().currentText().startsWith(QStringLiteral("Exported")); }));
    EXPECT_EQ(platform.lastFileName, QStringLiteral("Pages.pdf"));
    EXPECT_EQ(platform.lastTitle, QStringLiteral("Export PDF chart"));
    EXPECT_EQ(platform.lastExtensions, QStringList{QStringLiteral("pdf")});
    QFile written(*platform.answer);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF"));
    EXPECT_EQ(root.messages().currentText(), QStringLiteral("Exported \"renamed.pdf\""));

    QFile::remove(*screen->pdfChart().file());
    screen->exportAsFile();
    ASSERT_TRUE(processEventsUntil([&] { return root.messages().currentText().contains(QStringLiteral("missing")); }));
    // The dialog count stays at 1 from the first export: the missing file is found before the user
    // is asked for a place to save it.
    EXPECT_EQ(platform.shown, 1);
    EXPECT_EQ(root.messages().currentText(), QStringLiteral("This song's PDF file is missing"));
}
