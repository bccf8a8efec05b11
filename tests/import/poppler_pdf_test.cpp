/*
 * Runs the extractor with the real Poppler reader on generated PDF files: the layout of chords
 * over lyrics, empty and broken documents, the page limit and cancelling. The fixture awaits an
 * extraction and returns its text or its user message. The last test instead starts a page that
 * would take hours, and ends it through the clock or by destroying the extractor, with a wrapped
 * reader telling when the page has begun.
 */
#include "import/pdf_import.h"
#include "import/pdf_no_text_layer_exception.h"
#include "import/poppler_pdf_reader.h"

#include "fakes/virtual_clock.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "test_pdfs.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Poppler's reader, counting the pages whose reading began.
class StartedPagesReader final : public PdfReader {
public:
    std::shared_ptr<const PdfDocument> open(const QByteArray &bytes) const override
    {
        // The document shares ownership of the counter, so a pool thread can still count safely if
        // it holds the document longer than the reader lives.
        return std::make_shared<Document>(m_poppler.open(bytes), m_started);
    }
    int started() const { return m_started->load(); }

private:
    class Document final : public PdfDocument {
    public:
        Document(std::shared_ptr<const PdfDocument> inner, std::shared_ptr<std::atomic<int>> started)
            : m_inner(std::move(inner)), m_started(std::move(started))
        {
        }
        int pageCount() const override { return m_inner->pageCount(); }
        PdfPageText pageText(int index, const std::function<bool()> &shouldStop) const override
        {
            // Counts before reading, so a test can see that a page is under way while the call has
            // not returned. The counter is atomic because the test reads it from another thread.
            ++*m_started;
            return m_inner->pageText(index, shouldStop);
        }

    private:
        std::shared_ptr<const PdfDocument> m_inner;
        std::shared_ptr<std::atomic<int>> m_started;
    };

    PopplerPdfReader m_poppler;
    std::shared_ptr<std::atomic<int>> m_started = std::make_shared<std::atomic<int>>(0);
};


// Courier at 12 points sets one character every 7.2 points.
constexpr double pitch = 7.2;
constexpr double left = 72;

// Converts a character column to a horizontal position: column 8 lies at 72 + 7.2 * 8 = 129.6.
PlacedText at(int column, double baseline, const char *text)
{
    return {left + pitch * column, baseline, QString::fromLatin1(text)};
}

class PopplerExtraction : public ::testing::Test {
protected:
    // Waits for the pool's threads while the reader and the clock they may use still exist.
    ~PopplerExtraction() override { pool.waitForDone(); }

    QString extract(const QByteArray &bytes, std::function<bool()> isCancelled = {})
    {
        const PdfChartTextExtractor extractor(reader, clock, &pool);
        return awaitTask(extractor.extractPdfChartText(bytes, std::move(isCancelled)));
    }

    // Expects the extraction to fail and returns its user message. If text comes back instead,
    // that is recorded as a failure and an empty string is returned.
    QString failure(const QByteArray &bytes)
    {
        try {
            const QString text = extract(bytes);
            ADD_FAILURE() << "extracted " << text.toStdString();
        } catch (const PdfNoTextLayerException &e) {
            return e.userMessage();
        }
        return QString();
    }

    PopplerPdfReader reader;
    VirtualClock clock;
    QThreadPool pool;
};

} // namespace

TEST_F(PopplerExtraction, ChordsStayAboveTheirSyllables)
{
    // Each chord is placed as a text of its own, so the spaces between chords in the result come
    // from positions alone: "G7" at column 8 follows "G" after seven spaces. The second verse
    // starts at column 2 and keeps that indent.
    const QByteArray pdf = makeTestPdf({{{
        at(0, 100, "Amazing Grace"),
        at(0, 130, "G"), at(8, 130, "G7"), at(14, 130, "C"), at(20, 130, "G"),
        at(0, 144, "Amazing grace how sweet the sound"),
        at(2, 174, "G"), at(10, 174, "Em"), at(16, 174, "D"),
        at(2, 188, "That saved a wretch like me"),
    }}});
    EXPECT_EQ(extract(pdf), QStringLiteral("Amazing Grace\n"
                                           "G       G7    C     G\n"
                                           "Amazing grace how sweet the sound\n"
                                           "  G       Em    D\n"
                                           "  That saved a wretch like me"));
}

TEST_F(PopplerExtraction, PagesJoinAndEmptyPagesAddNothing)
{
    // The second page has no content and the third only a picture; neither leaves a blank line
    // between its neighbours. The indent of four columns survives.
    const QByteArray pdf = makeTestPdf({
        {{at(0, 100, "Verse one line"), at(4, 114, "indented line")}},
        {},
        {.pictureOnly = true},
        {{at(0, 100, "Chorus line")}},
    });
    EXPECT_EQ(extract(pdf), QStringLiteral("Verse one line\n    indented line\nChorus line"));
}

TEST_F(PopplerExtraction, PictureOnlyPdfHasNoTextLayer)
{
    EXPECT_EQ(failure(makeTestPdf({{.pictureOnly = true}, {}})),
              QStringLiteral("This PDF doesn't have a text layer, so it can't be converted - it's likely a scanned "
                             "or photographed chart, which StageQuire can't read yet."));
}

TEST_F(PopplerExtraction, BrokenFilesAreUnreadable)
{
    const QByteArray pdf = makeTestPdf({{{at(0, 100, "A chart with enough text to pass")}}});
    QByteArray garbled = pdf;
    // Flips bits in every third byte from the first on, so the header is damaged along with the
    // body. The fixed pattern gives the same bytes for the same PDF.
    for (qsizetype i = 0; i < garbled.size(); i += 3)
        garbled[i] = char(garbled[i] ^ 0x5a);
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"not a PDF", QByteArray("just some text that is not a PDF at all")},
        {"header only", pdf.left(20)},
        {"garbled", garbled},
    };
    for (const Case &c : cases)
        EXPECT_EQ(failure(c.bytes), kUnreadablePdfMessage) << c.name;
    for (const UnopenableTestPdf &unopenable : unopenableTestPdfs())
        EXPECT_EQ(failure(unopenable.bytes), kUnreadablePdfMessage) << unopenable.kind.toStdString();
}

TEST_F(PopplerExtraction, ADocumentOfMorePagesThanAChartIsNotConverted)
{
    // The pages carry plenty of text, so the refusal comes from their number, one above the limit,
    // and it has a message of its own.
    const QList<TestPdfPage> pages(PdfChartTextExtractor::pageCountLimit + 1, TestPdfPage{{at(0, 100, "A line of the chart")}});
    EXPECT_EQ(failure(makeTestPdf(pages)), QStringLiteral("This PDF has more pages than a chart, so it can't be converted."));
}

TEST_F(PopplerExtraction, ACancelledExtractionReadsNoFurtherPage)
{
    const QList<TestPdfPage> pages(3, TestPdfPage{{at(0, 100, "A line of the chart")}});
    int asked = 0;
    // Only the second question is answered with yes. The final count of 2 shows that nothing asks
    // again after that.
    EXPECT_THROW(extract(makeTestPdf(pages), [&] { return ++asked == 2; }), PdfExtractionCancelled);
    EXPECT_EQ(asked, 2);
}

TEST(PopplerRunawayPage, StopsReadingOnceItsTimeLimitPassesOrTheExtractorGoes)
{
    // Forms that draw forms, 8 levels of 10: 10^8 words from a few kB, hours of reading.
    const QByteArray runaway = makeRunawayTestPdf(8, 10);
    enum class End { timeLimit, extractorGone };
    for (const End end : {End::timeLimit, End::extractorGone}) {
        SCOPED_TRACE(end == End::timeLimit ? "time limit" : "extractor gone");
        // The reader, clock and pool are declared before the extractor, so they outlive it in both
        // rounds.
        StartedPagesReader reader;
        VirtualClock clock;
        QThreadPool pool;
        // Held by pointer so that one round can destroy it in the middle of the extraction.
        auto extractor = std::make_unique<PdfChartTextExtractor>(reader, clock, &pool);
        bool done = false;
        QString outcome;
        auto run = [&]() -> Task<> {
            try {
                outcome = co_await extractor->extractPdfChartText(runaway);
            } catch (const PdfNoTextLayerException &e) {
                outcome = e.userMessage();
            } catch (const PdfExtractionCancelled &) {
                outcome = QStringLiteral("cancelled");
            }
            done = true;
        };
        auto task = run();
        QElapsedTimer waited;
        waited.start();
        // The page has to be under way before the clock moves, or the time could run out while the
        // document is still being opened. The 10 seconds are real time.
        while (reader.started() == 0 && waited.elapsed() < 10'000) {
            processPendingEvents();
            QThread::msleep(1);
        }
        ASSERT_EQ(reader.started(), 1);
        // Virtual time jumps past the page's limit at once. In the other round the coroutine is
        // still waiting when its extractor goes, and it must end as cancelled.
        if (end == End::timeLimit)
            clock.advance(PdfChartTextExtractor::pageLimit);
        else
            extractor.reset();
        // The reading thread ends (and frees the page's words) instead of drawing on for hours.
        ASSERT_TRUE(pool.waitForDone(30'000));
        // The coroutine may need events to resume after the thread has ended; the 40 seconds run
        // from the start of the first wait.
        while (!done && waited.elapsed() < 40'000)
            processPendingEvents();
        EXPECT_EQ(outcome, end == End::timeLimit ? kUnreadablePdfMessage : QStringLiteral("cancelled"));
    }
}
