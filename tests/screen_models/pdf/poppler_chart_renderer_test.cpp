/*
 * Checks real PDF files going through the Poppler renderer, and the limits put around opening
 * them. Files are generated with known marks, so single pixels show whether a page has the right
 * scale and position. Damaged or locked files must end in one text for the user. The opener tests
 * count calls and closings to show that unsuitable files are refused early and that a document
 * arriving after the time limit is still released. A virtual clock replaces the real waiting.
 */
#include "chart_pdfs.h"
#include "common/async/delay.h"
#include "fakes/fake_pdf_chart_renderer.h"
#include "fakes/virtual_clock.h"
#include "import/test_pdfs.h"
#include "screen_models/pdf/pdf_chart_open_exception.h"
#include "screen_models/pdf/pdf_chart_opener.h"
#include "screen_models/pdf/poppler_chart_renderer.h"
#include "support/event_loop.h"
#include "support/started_task.h"
#include "support/task_failure.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Shared by files that cannot be parsed and by opens that take too long. Missing and oversized
// files have texts of their own, which lets the tests tell the causes apart.
const QString kUnreadableText = QStringLiteral("Couldn't open this PDF - it may be corrupted or password-protected.");

// The directory and its files are removed with the fixture, so it has to outlive the renderers
// that read from them.
struct PdfFileFixture {
    QTemporaryDir dir;

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
};

// The open's failure text, or "opened".
QString openOutcome(const QString &path)
{
    try {
        const std::shared_ptr<PdfChartRenderer> renderer = awaitTask(openPopplerChartRenderer(path));
        awaitTask(renderer->dispose());
        return QStringLiteral("opened");
    } catch (const PdfChartOpenException &error) {
        return error.userMessage();
    }
}

// An open that brings its renderer after 30 s.
Task<std::shared_ptr<PdfChartRenderer>> openSlowly(Clock &clock, std::shared_ptr<FakePdfRendererLog> log)
{
    Delay slow(clock, 30s);
    co_await slow;
    co_return std::make_shared<FakePdfChartRenderer>(std::vector<double>{0.75}, log);
}

} // namespace

TEST(PopplerChartRenderer, RendersALetterPageAtExactlyTheWidthAskedWithItsMarkInPlace)
{
    PdfFileFixture files;
    const QString path = files.write("chart.pdf", makeChartPdf({ChartPdfPage{.mark = {306, 396, 153, 198}, .markColor = Qt::blue},
                                                                ChartPdfPage{.points = {792, 612}}}));
    const std::shared_ptr<PdfChartRenderer> renderer = awaitTask(openPopplerChartRenderer(path));
    ASSERT_EQ(renderer->pageCount(), 2);
    EXPECT_DOUBLE_EQ(renderer->aspectRatio(0), 612.0 / 792);
    EXPECT_DOUBLE_EQ(renderer->aspectRatio(1), 792.0 / 612) << "a landscape page has its own ratio";
    // An index past the last page gets the Letter ratio instead of failing.
    EXPECT_DOUBLE_EQ(renderer->aspectRatio(7), 8.5 / 11);

    // The scale is 784 / 612, about 1.281, so the mark's left edge at 306 points falls on pixel
    // 392.
    const std::optional<QImage> page = awaitTask(renderer->renderPage(0, 784));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->size(), QSize(784, 1015));
    // The mark covers the lower right quarter's top left: 392..588 across, 507..761 down.
    EXPECT_EQ(QColor(page->pixel(490, 634)), QColor(Qt::blue));
    EXPECT_EQ(QColor(page->pixel(300, 634)), QColor(Qt::white));
    EXPECT_EQ(QColor(page->pixel(490, 480)), QColor(Qt::white));

    const std::optional<QImage> landscape = awaitTask(renderer->renderPage(1, 785));
    ASSERT_TRUE(landscape);
    // The height is 785 × 612 / 792, about 606.6, rounded to 607. At this scale of about 0.99 the
    // default mark runs from roughly 71 to 214, so pixel 100 lies inside it.
    EXPECT_EQ(landscape->size(), QSize(785, 607));
    EXPECT_EQ(QColor(landscape->pixel(100, 100)), QColor(Qt::red));
    awaitTask(renderer->dispose());
    EXPECT_FALSE(awaitTask(renderer->renderPage(0, 784))) << "a closed document renders nothing";
}

TEST(PopplerChartRenderer, AnExtremePageIsRefusedAboveTheBudgetAndRenderedInsideIt)
{
    PdfFileFixture files;
    const QString path = files.write("strip.pdf", makeChartPdf({ChartPdfPage{.points = {40, 2000}, .mark = {0, 1900, 40, 100}}}));
    const std::shared_ptr<PdfChartRenderer> renderer = awaitTask(openPopplerChartRenderer(path));
    // The renderer refuses an image over the budget and does not shrink it. Choosing a width that
    // fits is left to the caller, here through pdfPageImageSize.
    EXPECT_FALSE(awaitTask(renderer->renderPage(0, 2400))) << "2,400 × 120,000 pixels";
    const QSize inside = pdfPageImageSize(2400, renderer->aspectRatio(0));
    const std::optional<QImage> page = awaitTask(renderer->renderPage(0, inside.width()));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->size(), inside);
    // The mark fills the last 100 points of the strip. Finding it 10 pixels above the bottom shows
    // that the whole page was scaled down and not cut off.
    EXPECT_EQ(QColor(page->pixel(inside.width() / 2, inside.height() - 10)), QColor(Qt::red));
}

TEST(PopplerChartRenderer, DamagedAndLockedFilesSayTheyCannotBeOpened)
{
    PdfFileFixture files;
    const QByteArray valid = makeTenPageChartPdf();
    QByteArray noise(4096, Qt::Uninitialized);
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    QRandomGenerator generator(34);
    for (char &byte : noise)
        byte = char(generator.bounded(256));
    // A PDF keeps its page table at the end, so the first third of a valid file still has a proper
    // header but no table.
    const struct {
        const char *name;
        QByteArray bytes;
    } rows[] = {
        {"truncated ten pages", valid.left(valid.size() / 3)},
        {"random", noise},
        {"text", "{title: Not a PDF}\n[G]Hello"},
        {"header only", "%PDF-1.7\n"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(openOutcome(files.write(QString::fromLatin1(row.name) + ".pdf", row.bytes)), kUnreadableText) << row.name;
    for (const UnopenableTestPdf &unopenable : unopenableTestPdfs())
        EXPECT_EQ(openOutcome(files.write(unopenable.kind + ".pdf", unopenable.bytes)), kUnreadableText) << unopenable.kind.toStdString();
    // The complete file opens by the same route, which shows that the failures above come from the
    // contents and not from the helper.
    EXPECT_EQ(openOutcome(files.write("valid.pdf", valid)), "opened");
}

TEST(PdfChartOpener, MissingAndOversizedFilesFailBeforeTheyAreRead)
{
    PdfFileFixture files;
    VirtualClock clock;
    // Counts calls to the inner opener. It stays at 0 while files are refused by the checks in
    // front of it.
    int opens = 0;
    const PdfChartRendererOpener opener = limitedPdfChartOpener(clock, [&opens](QString path) {
        ++opens;
        return openPopplerChartRenderer(path);
    });
    const QString large = files.write("large.pdf", makeTenPageChartPdf());
    QFile(large).resize(kPdfChartFileCapBytes + 1); // sparse: no disk is used
    // Exactly at the cap is still allowed. The content is no PDF, so the failure comes from
    // parsing, with the other text, and the count rises to 1.
    const QString atCap = files.write("at_cap.pdf", "%PDF-1.4 not really");
    QFile(atCap).resize(kPdfChartFileCapBytes);

    EXPECT_EQ(failureOf<PdfChartOpenException>(opener(files.dir.filePath("gone.pdf"))),
              "This song's PDF chart file is missing from this device.");
    // A directory exists but is not a file, so it is reported as missing.
    EXPECT_EQ(failureOf<PdfChartOpenException>(opener(files.dir.path())), "This song's PDF chart file is missing from this device.");
    EXPECT_EQ(failureOf<PdfChartOpenException>(opener(large)), "Couldn't open this PDF chart.");
    EXPECT_EQ(opens, 0);
    EXPECT_EQ(failureOf<PdfChartOpenException>(opener(atCap)), kUnreadableText) << "a file at the cap is read";
    EXPECT_EQ(opens, 1);
}

TEST(PdfChartOpener, AnOpenOutlastingTwentySecondsIsUnreadableAndItsLateDocumentClosed)
{
    PdfFileFixture files;
    VirtualClock clock;
    const auto log = std::make_shared<FakePdfRendererLog>();
    const PdfChartRendererOpener opener = limitedPdfChartOpener(clock, [&clock, log](QString) { return openSlowly(clock, log); });
    // The file has to exist, or the check for missing files would end the open before the time
    // limit matters. The task is started before the clock moves, so that the limit counts from
    // zero.
    StartedTask<std::shared_ptr<PdfChartRenderer>> opening(opener(files.write("slow.pdf", "%PDF")));
    clock.advance(19'999ms);
    EXPECT_FALSE(opening.done());
    clock.advance(1ms);
    // At 20 s the caller gets its failure although the inner open is still waiting, so there is
    // nothing to close yet.
    ASSERT_TRUE(opening.finish());
    ASSERT_TRUE(opening.failure<PdfChartOpenException>());
    EXPECT_EQ(opening.failure<PdfChartOpenException>()->userMessage(), kUnreadableText);
    EXPECT_EQ(log->closes, 0);
    // This reaches 30 s, when the slow open delivers its renderer. Nobody is waiting for it any
    // more, so the opener has to close it itself or the document would stay open.
    clock.advance(10s);
    processPendingEvents();
    EXPECT_EQ(log->closes, 1);
}
