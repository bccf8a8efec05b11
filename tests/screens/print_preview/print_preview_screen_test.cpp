/*
 * Opens the print preview over the shell's home page and checks what it shows, how printing starts
 * and what is reported when building or printing fails. A test passes a document builder to open,
 * which shows the preview, waits for pages or a failure and returns the screen. Key presses and
 * clicks then lead to print requests recorded by a fake service or to messages at the root. A
 * watching coroutine sets a shared flag when the preview closes. The last fixture swaps in the
 * real print service to check the page layout at two window widths.
 */
#include "fakes/fake_print_service.h"
#include "screens/print_preview/preview_pages_view.h"
#include "screens/print_preview/print_preview_screen.h"
#include "screens/print_preview/sample_sheets.h"
#include "support/gate.h"
#include "support/qt_printers.h"
#include "support/shell_fixture.h"
#include "support/wait_until.h"
#include "support/widget_grab.h"

#include "screens/print_preview/system_print_service.h"
#include "shell/menu/menu_services.h"
#include "shell/menu_widgets/menu_row.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/progress_spinner.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

const QString kJobName = QStringLiteral("Harbour Lights");

// Shared: a page still open at the end of a test closes after the fixture has gone.
Task<> noteWhenPreviewCloses(Task<> shown, std::shared_ptr<bool> closed)
{
    // Both parameters are taken by value, so the coroutine frame owns the task it waits for and a
    // share of the flag.
    co_await shown;
    *closed = true;
}

// The chart sheet of `parts` parts, built for real; counts its builds.
PrintDocumentBuilder countedChartSheet(int parts, int *builds)
{
    // The counter is captured by pointer and must outlive each call of the builder. The lambda is
    // no coroutine itself, so the count rises as soon as the builder is called.
    return [parts, builds](PrintPageFormat format) {
        ++*builds;
        return buildChartSheet(sampleChartSheet(parts, format));
    };
}

Task<PrintDocument> failingBuild(QString error)
{
    throw StateError(error);
    // Not reached, but a co_return is what makes this function a coroutine. Without it the error
    // would be thrown at the caller instead of travelling in the task.
    co_return PrintDocument{};
}

Task<PrintDocument> buildAfter(Gate gate, QString error)
{
    // Holds the build open until the test releases the gate, so the failure can be timed to come
    // after the screen has closed.
    co_await gate;
    throw StateError(error);
}

class PrintPreviewTest : public ShellFixture {
protected:
    PrintPreviewScreen::Services services()
    {
        return PrintPreviewScreen::Services{screenServices(), root.messages(), printService, clock};
    }

    // Opens the preview over the home page; `rendered` waits for the pages or the failure.
    PrintPreviewScreen *open(PrintDocumentBuilder builder, bool rendered = true)
    {
        // The fixture keeps the watching task alive for as long as the preview is shown. Emplacing
        // drops the watch of an earlier preview, so tests that open several close each one with
        // Escape first.
        closedWatch.emplace(noteWhenPreviewCloses(
            showPrintPreview(pages(), services(), std::move(builder), kJobName, QStringLiteral("Harbour Lights")), closed));
        settle();
        // Gives null when the top route is some other page, which the callers check for.
        auto *screen = qobject_cast<PrintPreviewScreen *>(topRoute());
        if (screen != nullptr && rendered) {
            // Either sign ends the wait. A failed build hides the spinner and brings no pages, so
            // waiting for pages alone would not succeed there.
            EXPECT_TRUE(processEventsUntil([&] { return !spinner(screen)->isVisible() || shownPages(screen) > 0; }));
        }
        return screen;
    }

    static ProgressSpinner *spinner(PrintPreviewScreen *screen) { return screen->findChild<ProgressSpinner *>(); }
    static int shownPages(PrintPreviewScreen *screen)
    {
        auto *pagesView = screen->findChild<PreviewPagesView *>();
        // A hidden view counts as no pages, whatever rectangles it holds.
        return pagesView->isVisible() ? static_cast<int>(pagesView->pageRects().size()) : 0;
    }
    static QLabel *pageCountLabel(PrintPreviewScreen *screen) { return screen->findChild<QLabel *>(QStringLiteral("printPreviewPageCount")); }
    static QLabel *failureLabel(PrintPreviewScreen *screen) { return screen->findChild<QLabel *>(QStringLiteral("printPreviewFailure")); }

    void chooseFromMenu(const QString &label)
    {
        press(Qt::Key_F2);
        // In a helper ASSERT leaves only the helper; the calling test goes on and fails at its own
        // checks.
        ASSERT_NE(openMenu(), nullptr);
        // The menu's reveal runs on the virtual clock, so it is brought to its end before a row is
        // clicked.
        clock.advance(GlobalMenuOverlay::kRevealDuration);
        settle();
        for (MenuRow *row : openMenu()->rowViews()) {
            if (row->label()->text() == label) {
                QTest::mouseClick(row, Qt::LeftButton);
                settle();
                // Leaves at once, since the click may have closed the menu whose rows this loop
                // walks.
                return;
            }
        }
        ADD_FAILURE() << "no menu row " << label.toStdString();
    }

    FakePrintService printService;
    std::optional<Task<>> closedWatch;
    // Shared with the watching coroutine; a test that opens several previews sets it back to false
    // between them.
    std::shared_ptr<bool> closed = std::make_shared<bool>(false);
};

} // namespace

TEST_F(PrintPreviewTest, ShowsThePagesAndCountsThemBesideThePrintButtonOnlyAboveOne)
{
    struct Case {
        int parts;
        int pages;
        // Empty means that the count label is expected to be hidden, as for a single page.
        QString countText;
    };
    for (const Case &c : {Case{1, 1, QString()}, Case{9, 3, QStringLiteral("3 pages")}}) {
        SCOPED_TRACE(c.parts);
        int builds = 0;
        PrintPreviewScreen *screen = open(countedChartSheet(c.parts, &builds));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->pageCount(), c.pages);
        EXPECT_EQ(shownPages(screen), c.pages);
        EXPECT_EQ(pageCountLabel(screen)->isVisible(), !c.countText.isEmpty());
        if (!c.countText.isEmpty()) {
            EXPECT_EQ(pageCountLabel(screen)->text(), c.countText);
        }
        EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("appTopBarTitle"))->text(), QStringLiteral("Print \u00B7 Harbour Lights"));
        for (const QRect &page : screen->findChild<PreviewPagesView *>()->pageRects())
            EXPECT_EQ(page.width(), 760) << "a window 1000 wide shows the pages at their widest";
        EXPECT_TRUE(screen->hasFocus()) << "the page takes the keyboard at once";
        EXPECT_FALSE(spinner(screen)->isTurning()) << "the spinner stops once the pages show";
        // Escape ends the shown task, which lets the watcher set the flag. It is cleared
        // afterwards so the next case cannot pass on this one's value.
        press(Qt::Key_Escape);
        EXPECT_TRUE(*closed);
        *closed = false;
    }
}

TEST_F(PrintPreviewTest, EveryWayToPrintOpensTheDialogOnceWithTheOneDocument)
{
    int builds = 0;
    PrintPreviewScreen *screen = open(countedChartSheet(7, &builds));
    ASSERT_NE(screen, nullptr);
    const std::vector<std::pair<const char *, std::function<void()>>> ways{
        {"Print button", [&] { QTest::mouseClick(screen->findChild<QAbstractButton *>(QStringLiteral("printButton")), Qt::LeftButton); }},
        {"Enter", [&] { press(Qt::Key_Return); }},
        {"keypad Enter", [&] { press(Qt::Key_Enter, Qt::KeypadModifier); }},
        {"menu row", [&] { chooseFromMenu(QStringLiteral("Print")); }},
    };
    for (const auto &[way, choose] : ways) {
        SCOPED_TRACE(way);
        // Comparing with the count from before shows that this way added exactly one request, even
        // though earlier ways left theirs in the list.
        const std::size_t before = printService.printRequests.size();
        choose();
        settle();
        ASSERT_EQ(printService.printRequests.size(), before + 1);
        const FakePrintService::PrintRequest &request = printService.printRequests.back();
        EXPECT_EQ(request.jobName, kJobName);
        EXPECT_EQ(request.format.width, printPageFormat().width);
        EXPECT_EQ(request.format.height, printPageFormat().height);
        // The first request is the yardstick: the first round compares it with itself, and the
        // later ones show that the bytes have not changed.
        EXPECT_EQ(request.pdf, printService.printRequests.front().pdf) << "the same document every time";
        // Repainting here and resizing below give the screen occasions to build again, which the
        // build count then rules out.
        screen->repaint();
    }
    root.resize(640, 700);
    settle();
    EXPECT_EQ(builds, 1) << "built once, however often the page repaints or prints";
    EXPECT_EQ(root.messages().currentText(), "");
}

TEST_F(PrintPreviewTest, AFailedBuildShowsItsErrorAndPrintReportsIt)
{
    PrintPreviewScreen *screen = open([](PrintPageFormat) { return failingBuild(QStringLiteral("the chart could not be laid out")); });
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(failureLabel(screen)->isVisible());
    // A fixed first line, then the builder's own error on the second.
    EXPECT_EQ(failureLabel(screen)->text(), "Could not build the printable pages.\nthe chart could not be laid out");
    EXPECT_EQ(screen->pageCount(), 0);
    EXPECT_FALSE(pageCountLabel(screen)->isVisible());
    saveWidgetGrab(root, QStringLiteral("print-preview-failed"));
    // Printing needs the document, so the build error comes up again as a message and no request
    // reaches the service.
    press(Qt::Key_Return);
    EXPECT_EQ(root.messages().currentText(), "Could not print: the chart could not be laid out");
    EXPECT_TRUE(printService.printRequests.empty());
}

TEST_F(PrintPreviewTest, APrinterFailureIsReportedAndACancelledDialogIsNot)
{
    struct Case {
        const char *name;
        std::optional<QString> printError;
        bool cancel;
        QString message;
    };
    for (const Case &c : {Case{"failure", QStringLiteral("the printer is offline"), false, QStringLiteral("Could not print: the printer is offline")},
                          Case{"cancelled", std::nullopt, true, QString()}}) {
        SCOPED_TRACE(c.name);
        // Both fields are set in each round because one fake serves both cases; a value left from
        // the first would spoil the second.
        printService.printError = c.printError;
        printService.cancelDialog = c.cancel;
        int builds = 0;
        ASSERT_NE(open(countedChartSheet(1, &builds)), nullptr);
        press(Qt::Key_Return);
        EXPECT_EQ(root.messages().currentText(), c.message);
        press(Qt::Key_Escape);
    }
}

TEST_F(PrintPreviewTest, ClosingWhileTheDocumentIsBuiltLeavesNoMessageAndNoRegistration)
{
    Gate gate;
    // Passing false skips the wait for pages, which could not end while the gate is shut.
    PrintPreviewScreen *screen = open([gate](PrintPageFormat) { return buildAfter(gate, QStringLiteral("too late")); }, false);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(spinner(screen)->isTurning()) << "the spinner turns while the pages render";
    saveWidgetGrab(root, QStringLiteral("print-preview-rendering"));
    // The open screen has shortcuts registered under its name; they must be gone after it closes,
    // or help would list keys for a page no longer there.
    EXPECT_FALSE(registry.forScreen(QStringLiteral("Print Preview")).empty());
    press(Qt::Key_Return); // waits for the document
    press(Qt::Key_Escape);
    EXPECT_TRUE(*closed);
    EXPECT_TRUE(registry.forScreen(QStringLiteral("Print Preview")).empty());
    // The build fails only now, with the screen gone and a print still waiting for it. Neither may
    // report the error or print.
    gate.release();
    settle();
    EXPECT_EQ(root.messages().currentText(), "");
    EXPECT_TRUE(printService.printRequests.empty());
}

TEST_F(PrintPreviewTest, TheHelpListsThePrintKey)
{
    int builds = 0;
    ASSERT_NE(open(countedChartSheet(1, &builds)), nullptr);
    press(Qt::Key_F1);
    ASSERT_NE(openHelp(), nullptr);
    EXPECT_EQ(openHelp()->screenName(), std::optional<QString>(QStringLiteral("Print Preview")));
    QStringList rows;
    for (const HelpSection &section : openHelp()->sections()) {
        // Label and description are joined by a space, so "Enter" and "Send these pages to the
        // printer" give the row looked for below.
        for (const ShortcutEntry &entry : section.entries)
            rows << entry.keysLabel + QStringLiteral(" ") + entry.description;
    }
    EXPECT_TRUE(rows.contains(QStringLiteral("Enter Send these pages to the printer"))) << rows.join(u'|').toStdString();
}

// The screen as a musician sees it, with the real preview, at a wide and a narrow window.
class PrintPreviewGrabTest : public PrintPreviewTest {
protected:
    // Used in place of the inherited fake, so the previews are made from the real PDF bytes.
    SystemPrintService systemPrintService{&root};
};

TEST_F(PrintPreviewGrabTest, ChartAndStageSheetsSitInsideTheWindowUnclipped)
{
    struct Case {
        const char *name;
        PrintDocumentBuilder builder;
        int pages;
    };
    const std::vector<Case> cases{
        {"chart-sheet", [](PrintPageFormat format) { return buildChartSheet(sampleChartSheet(7, format)); }, 2},
        {"stage-sheet", [](PrintPageFormat format) { return sampleStageSheet(format); }, 1},
    };
    for (const Case &c : cases) {
        for (const QSize window : {QSize(1000, 700), QSize(600, 700)}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(window.width()));
            root.resize(window);
            // Put together here because open always passes the fake service.
            PrintPreviewScreen::Services real{screenServices(), root.messages(), systemPrintService, clock};
            closedWatch.emplace(noteWhenPreviewCloses(showPrintPreview(pages(), real, c.builder, kJobName, QStringLiteral("Harbour Lights")), closed));
            settle();
            auto *screen = qobject_cast<PrintPreviewScreen *>(topRoute());
            ASSERT_NE(screen, nullptr);
            // The failure label ends the wait too, so a failed build shows up as a wrong page
            // count below and not as a timeout.
            ASSERT_TRUE(processEventsUntil([&] { return shownPages(screen) > 0 || failureLabel(screen)->isVisible(); }));
            settle();
            ASSERT_EQ(shownPages(screen), c.pages);
            auto *pagesView = screen->findChild<PreviewPagesView *>();
            const QRect visible = pagesView->parentWidget()->rect(); // the scroll area's viewport
            // Starting from 0 makes the first page keep the same distance of 8 from the top as
            // later pages keep from the one above.
            int previousBottom = 0;
            for (const QRect &page : pagesView->pageRects()) {
                EXPECT_LE(page.width(), 760);
                // At least 12 pixels stay free on both sides, also at 600 wide, where a page
                // cannot reach its full 760.
                EXPECT_GE(page.left(), 12);
                EXPECT_LE(page.right(), visible.width() - 12) << "no page runs under the scroll bar";
                EXPECT_GE(page.top(), previousBottom + 8) << "pages never overlap";
                previousBottom = page.bottom();
            }
            auto *title = screen->findChild<QLabel *>(QStringLiteral("appTopBarTitle"));
            // A label narrower than its size hint has too little room for its whole text.
            EXPECT_GE(title->width(), title->sizeHint().width()) << "the title is not clipped";
            saveWidgetGrab(root, QStringLiteral("print-preview-%1-%2").arg(QLatin1String(c.name)).arg(window.width()));
            press(Qt::Key_Escape);
            // A preview left open would still be the top route when the next window size is tried,
            // so the test stops here.
            ASSERT_TRUE(*closed);
            *closed = false;
        }
    }
}
