/*
 * Prints sample charts through Qt to PDF files and reads them back to check page choice, order,
 * paper size, text and fonts. To find out which page was printed where, it renders both documents
 * as small grey pictures and pairs the closest ones. The service itself is tested through its
 * print dialog, which is found among the application's top-level windows and cancelled. Broken
 * bytes must fail before a dialog appears.
 */
#include "print/pdf_reading.h"
#include "screen_models/print_preview/pdf_page_images.h"
#include "screens/print_preview/sample_sheets.h"
#include "screens/print_preview/system_print_service.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include "common/errors.h"

#include <QApplication>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Which of the source pages each printed page shows: the nearest in small greyscale renderings.
std::vector<int> matchingSourcePages(const QByteArray &printed, const QByteArray &source)
{
    // Both documents are rendered at the same width, so pixels at equal coordinates can be
    // compared.
    constexpr int kThumbWidthPx = 80;
    const auto thumbs = [](const QByteArray &pdf) {
        std::vector<QImage> images = renderPdfPageImages(pdf, kThumbWidthPx);
        // This format holds one byte per pixel, which lets the loops below read pixel x as byte x
        // of a scan line.
        for (QImage &image : images)
            image = image.convertToFormat(QImage::Format_Grayscale8);
        return images;
    };
    const std::vector<QImage> printedThumbs = thumbs(printed);
    const std::vector<QImage> sourceThumbs = thumbs(source);
    std::vector<int> matches;
    for (const QImage &page : printedThumbs) {
        // Stays -1 when the source has no pages, which matches no expected index.
        int best = -1;
        qint64 bestDistance = std::numeric_limits<qint64>::max();
        for (int i = 0; i < static_cast<int>(sourceThumbs.size()); ++i) {
            const QImage &candidate = sourceThumbs[static_cast<std::size_t>(i)];
            qint64 distance = 0;
            // Only the shared area is compared, so heights that differ by a rounded pixel do not
            // read past the end of an image.
            for (int y = 0; y < std::min(page.height(), candidate.height()); ++y) {
                for (int x = 0; x < std::min(page.width(), candidate.width()); ++x)
                    distance += std::abs(int(page.constScanLine(y)[x]) - int(candidate.constScanLine(y)[x]));
            }
            // The strict comparison keeps the earlier page when two are equally near.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        matches.push_back(best);
    }
    return matches;
}

QPrintDialog *openPrintDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // Hidden dialogs are passed over, so a null result means that none is on screen.
        if (auto *dialog = qobject_cast<QPrintDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

TEST(SystemPrintService, PrintsTheChosenPagesInOrderOnLetterAsVectors)
{
    const PrintDocument document = writeChartSheet(sampleChartSheet(9));
    ASSERT_EQ(document.pageCount, 3);
    struct Case {
        const char *name;
        // QPrinter counts pages from 1 and takes 0 to 0 as the whole document.
        int from = 0;
        int to = 0;
        QPrinter::PageOrder order = QPrinter::FirstPageFirst;
        // Source indexes from 0 in printed order: pages 2 to 3 with the last first come out as 2,
        // 1.
        std::vector<int> pages;
    };
    for (const Case &c : {Case{"all", 0, 0, QPrinter::FirstPageFirst, {0, 1, 2}},
                          Case{"pages 2 to 3, last page first", 2, 3, QPrinter::LastPageFirst, {2, 1}}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("printed.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        // Output to a PDF file needs no printer on the machine and leaves something to read back.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        preparePrinter(printer, printPageFormat(), QStringLiteral("Harbour Lights"));
        printer.setFromTo(c.from, c.to);
        printer.setPageOrder(c.order);
        printPdfPages(document.bytes, printer);

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const ReadPdf printed = readPdf(bytes);
        ASSERT_EQ(printed.pages.size(), c.pages.size());
        EXPECT_EQ(printed.title, "Harbour Lights") << "the job name names the document";
        for (const ReadPage &page : printed.pages) {
            // PDF sizes are in points of 1/72 inch: 8.5 x 72 = 612 and 11 x 72 = 792.
            EXPECT_NEAR(page.size.width(), 612, 0.5) << "US Letter";
            EXPECT_NEAR(page.size.height(), 792, 0.5);
        }
        EXPECT_EQ(matchingSourcePages(bytes, document.bytes), c.pages);
        // Latin-1 turns each byte into one character, so binary parts of the file do not disturb
        // the search.
        EXPECT_FALSE(QString::fromLatin1(bytes).contains(QRegularExpression(QStringLiteral("/Subtype\\s*/Image")))) << "drawn as vectors, never as a picture of the page";
    }
}

// Print to File with every page: the file is the sheet itself, so its text can be searched and copied.
TEST(SystemPrintService, PrintedToAPdfFileTheChartKeepsItsTextAndFonts)
{
    const PrintDocument document = writeChartSheet(sampleChartSheet(7));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Harbour Lights.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    preparePrinter(printer, printPageFormat(), QStringLiteral("Harbour Lights"));
    // Unlike printPdfPages above, this is checked for keeping text and fonts, not just the look of
    // the pages.
    deliverPdf(document.bytes, printer);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ReadPdf printed = readPdf(file.readAll());
    ASSERT_EQ(printed.pages.size(), 2u);
    EXPECT_FALSE(printed.fonts.empty()) << "text drawn as outlines uses no font";
    EXPECT_TRUE(printed.pages[0].text().contains(QStringLiteral("Harbour Lights"))) << printed.pages[0].text().toStdString();
    // The phrase comes from the repeated chart line, so it shows that the second page has
    // searchable text too.
    EXPECT_TRUE(printed.pages[1].text().contains(QStringLiteral("slowly we"))) << printed.pages[1].text().toStdString();
}

TEST(SystemPrintService, TheDialogCarriesTheJobAndCancellingItPrintsNothing)
{
    QWidget window;
    SystemPrintService service(&window);
    const PrintDocument document = writeChartSheet(sampleChartSheet(7));
    // Starts as true, so the false at the end can only have been written by the task.
    bool printed = true;
    // The lambda captures nothing: a coroutine keeps its parameters in its frame, but captures
    // would stay in the lambda object. The result pointer must stay valid until the task ends.
    auto finish = [](Task<bool> task, bool *result) -> Task<> { *result = co_await task; };
    Task<> running = finish(service.printPdf(document.bytes, printPageFormat(), QStringLiteral("Friday set")), &printed);
    // Lets the dialog come up; printPdf has already returned its task and goes on once the dialog
    // is answered.
    processPendingEvents();
    QPrintDialog *dialog = openPrintDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->printer()->docName(), "Friday set");
    EXPECT_EQ(dialog->printer()->pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(dialog->printer()->pageLayout().orientation(), QPageLayout::Portrait);
    // Seven parts fill two pages, and the dialog offers no page beyond them.
    EXPECT_EQ(dialog->maxPage(), 2);
    // The task can finish only after the dialog is answered, so the rejection has to come before
    // the wait.
    dialog->reject();
    awaitTask(std::move(running));
    EXPECT_FALSE(printed);
}

TEST(SystemPrintService, BytesThatAreNoPdfFailBeforeAnyDialog)
{
    SystemPrintService service(nullptr);
    // Begins like a PDF but has no objects behind the header, so a check of the first bytes alone
    // would let it through.
    const QByteArray junk("%PDF-1.4 not really");
    EXPECT_THROW(awaitTask(service.printPdf(junk, printPageFormat(), QStringLiteral("Friday set"))), StateError);
    EXPECT_EQ(openPrintDialog(), nullptr);
    // The preview path must refuse the same bytes with the same kind of error.
    EXPECT_THROW(awaitTask(service.rasterPreview(junk, 760)), StateError);
}
