/*
 * Tests the extractor's rules with a fake reader and a virtual clock: joining pages, the minimum
 * length, the time limits, the page limit and cancelling. Pages are built as positioned fragments,
 * so their text also passes through the layout reconstruction. Ordinary cases simply await the
 * result. Time limit cases wait until the reader blocks on a pool thread, move the clock and then
 * release it, so that twenty seconds pass without being waited for.
 */
#include "import/pdf_import.h"
#include "import/pdf_no_text_layer_exception.h"

#include "fakes/fake_pdf_reader.h"
#include "fakes/virtual_clock.h"
#include "pdf_page_text_builder.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "test_pdfs.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString noTextLayer = QStringLiteral(
    "This PDF doesn't have a text layer, so it can't be converted - it's likely a scanned or photographed chart, "
    "which StageQuire can't read yet.");

using Behaviour = FakePdfReader::Behaviour;

// Turns each line that is not empty into one fragment at x = 72, 14 below the one before: tops
// 700, 686, 672. Leading spaces stay in the fragment as characters. The behaviour says how the
// fake reader acts when this page is read.
FakePdfReader::Page page(const QString &text, Behaviour behaviour = Behaviour::answers)
{
    PdfPageTextBuilder builder;
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < lines.size(); ++i)
        builder.add(lines[i], 72, 700 - 14 * double(i));
    return {builder.build(), behaviour};
}

// The outcome of one extraction: its text, or the user message of its PdfNoTextLayerException.
struct Outcome {
    bool done = false;
    std::optional<QString> text;
    QString error;
};

class PdfExtraction : public ::testing::Test {
protected:
    // Lets the pool's work finish and then delivers the events it posted, while the clock and the
    // pool still exist.
    ~PdfExtraction() override
    {
        pool.waitForDone();
        processPendingEvents();
    }

    // Cancelling is reported as the error "cancelled", so the tests can compare it like a user
    // message. Other exceptions pass through to the test.
    Outcome extract(const FakePdfReader &reader, std::function<bool()> isCancelled = {})
    {
        const PdfChartTextExtractor extractor(reader, clock, &pool);
        try {
            return {true, awaitTask(extractor.extractPdfChartText(QByteArray("%PDF"), std::move(isCancelled)))};
        } catch (const PdfNoTextLayerException &e) {
            return {true, std::nullopt, e.userMessage()};
        } catch (const PdfExtractionCancelled &) {
            return {true, std::nullopt, QStringLiteral("cancelled")};
        }
    }

    // Runs the extraction until the reader blocks, then moves virtual time on by `late`.
    void extractPast(FakePdfReader &reader, std::chrono::milliseconds late, Outcome &outcome)
    {
        const PdfChartTextExtractor extractor(reader, clock, &pool);
        // The coroutine reaches its captures through this closure, so the closure has a name and
        // lives until the function returns, as does the extractor.
        auto run = [&]() -> Task<> {
            try {
                outcome.text = co_await extractor.extractPdfChartText(QByteArray("%PDF"));
            } catch (const PdfNoTextLayerException &e) {
                outcome.error = e.userMessage();
            }
            outcome.done = true;
        };
        auto task = run();
        QElapsedTimer waited;
        waited.start();
        // Events are processed here because the coroutine may need them to get as far as the
        // reader. The 5 seconds are real time and keep a reader that never blocks from hanging the
        // test.
        while (reader.blockedCalls() == 0 && waited.elapsed() < 5000) {
            processPendingEvents();
            QThread::msleep(1);
        }
        ASSERT_EQ(reader.blockedCalls(), 1);
        // The clock moves before the reader is released, so the deadline is judged while the call
        // is still blocked. In the other order the answer could arrive first.
        clock.advance(late);
        reader.releaseBlocked();
        pool.waitForDone();
        // Resuming the coroutine may take further events after the pool is done. The wait shares
        // the 5 seconds counted from the start.
        while (!outcome.done && waited.elapsed() < 5000)
            processPendingEvents();
    }

    VirtualClock clock;
    QThreadPool pool;
};

} // namespace

TEST_F(PdfExtraction, PagesAreJoinedByOneLineBreak)
{
    // The empty page and the failing page add neither text nor a line break, and the failing one
    // does not end the extraction. Both still count as read.
    const FakePdfReader reader({page(QStringLiteral("  Verse one has words\n  and more")), page(QString()),
                                page(QStringLiteral("unreadable"), Behaviour::fails),
                                page(QStringLiteral("Chorus here  "))});
    const Outcome outcome = extract(reader);
    // Only the very start and end are trimmed; the indent of a later line stays.
    EXPECT_EQ(outcome.text, QStringLiteral("Verse one has words\n  and more\nChorus here"));
    EXPECT_EQ(reader.pagesRead(), 4);
}

TEST_F(PdfExtraction, AtLeastTwentyCharactersAfterTrimming)
{
    struct Case {
        QString text;
        std::optional<QString> result;
        QString error;
    };
    // The space inside counts: 10 + 1 + 8 = 19 characters are refused, 10 + 1 + 9 = 20 pass. The
    // outer spaces are trimmed before counting.
    const Case cases[] = {
        {QStringLiteral("  abcdefghij klmnopqr  "), std::nullopt, noTextLayer}, // 19 characters
        {QStringLiteral("  abcdefghij klmnopqrs  "), QStringLiteral("abcdefghij klmnopqrs"), QString()},
        {QString(), std::nullopt, noTextLayer},
    };
    for (const Case &c : cases) {
        const Outcome outcome = extract(FakePdfReader({page(c.text)}));
        EXPECT_EQ(outcome.text, c.result) << c.text.toStdString();
        EXPECT_EQ(outcome.error, c.error) << c.text.toStdString();
    }
    // A document without pages gets the same message as one without text.
    EXPECT_EQ(extract(FakePdfReader({})).error, noTextLayer);
}

TEST_F(PdfExtraction, DocumentThatCannotBeOpenedIsUnreadable)
{
    // The behaviour given after the page list applies to opening the document, not to a page.
    const Outcome outcome = extract(FakePdfReader({page(QStringLiteral("plenty of text on this page"))}, Behaviour::fails));
    EXPECT_EQ(outcome.error, kUnreadablePdfMessage);
}

TEST_F(PdfExtraction, OpenTakesAtMostTwentySeconds)
{
    Outcome inTime;
    FakePdfReader slowButInTime({page(QStringLiteral("plenty of text on this page"))}, Behaviour::blocks);
    // The limit is exclusive: 19,999 ms still counts, exactly 20 s is too late, and then no page
    // is read.
    extractPast(slowButInTime, 19'999ms, inTime);
    EXPECT_EQ(inTime.text, QStringLiteral("plenty of text on this page"));

    Outcome late;
    FakePdfReader tooSlow({page(QStringLiteral("plenty of text on this page"))}, Behaviour::blocks);
    extractPast(tooSlow, 20s, late);
    EXPECT_EQ(late.error, kUnreadablePdfMessage);
    EXPECT_EQ(tooSlow.pagesRead(), 0);
}

TEST_F(PdfExtraction, PageRunningLateFailsTheWholeExtraction)
{
    // The first page alone would pass the length rule; a chart cut short must not.
    Outcome outcome;
    FakePdfReader reader({page(QStringLiteral("first page text is long enough")),
                          page(QStringLiteral("second page"), Behaviour::blocks),
                          page(QStringLiteral("third page"))});
    // The count of 2 below includes the page that blocked; the third is not begun.
    extractPast(reader, 20s, outcome);
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(outcome.text, std::nullopt);
    EXPECT_EQ(outcome.error, kUnreadablePdfMessage);
    EXPECT_EQ(reader.pagesRead(), 2);
}

TEST_F(PdfExtraction, AtMostAHundredPagesAreReadAndALongerDocumentIsNotReadAtAll)
{
    struct Case {
        int pages;
        int pagesRead;
        bool converted;
    };
    // The limit itself is still converted; one page more is refused before any reading. With n
    // pages of "x" the joined text has 2n - 1 characters, so the minimum length does not interfere
    // at the limit.
    for (const Case c : {Case{PdfChartTextExtractor::pageCountLimit, PdfChartTextExtractor::pageCountLimit, true},
                         Case{PdfChartTextExtractor::pageCountLimit + 1, 0, false}}) {
        const FakePdfReader reader(QList<FakePdfReader::Page>(c.pages, page(QStringLiteral("x"))));
        const Outcome outcome = extract(reader);
        EXPECT_EQ(outcome.text.has_value(), c.converted) << c.pages;
        EXPECT_EQ(reader.pagesRead(), c.pagesRead) << c.pages;
    }
}

TEST_F(PdfExtraction, CancellingStopsBeforeTheNextPage)
{
    const FakePdfReader reader(QList<FakePdfReader::Page>(5, page(QStringLiteral("a page with enough text to pass"))));
    int asked = 0;
    // The callback is asked once before each page: no, no, then yes before the third. Hence three
    // questions and two pages read.
    const Outcome outcome = extract(reader, [&] { return ++asked > 2; });
    EXPECT_EQ(outcome.error, QStringLiteral("cancelled"));
    EXPECT_EQ(reader.pagesRead(), 2);
    EXPECT_EQ(asked, 3);
}
