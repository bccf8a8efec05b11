/*
 * Checks that a preview document runs its builder once and hands the one outcome, pages or error,
 * to callers that came before and after it finished. A gate holds the build open so that two
 * callers can be waiting at the same time. The texts for the title and the page count are checked
 * separately.
 */
#include "screen_models/print_preview/print_preview_document.h"

#include "common/errors.h"
#include "support/event_loop.h"
#include "support/gate.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Takes the gate by value because the coroutine is suspended past the call; releasing the test's
// own gate still wakes it.
Task<PrintDocument> documentAfter(Gate gate, int pageCount, bool fail)
{
    co_await gate;
    if (fail)
        throw StateError(QStringLiteral("no pages"));
    co_return PrintDocument{QByteArray("%PDF"), pageCount};
}

// The pointer is written after the await, so its target must outlive the task.
Task<> awaitPageCount(PrintPreviewDocument &document, int *pageCount)
{
    const PrintDocument printable = co_await document.document();
    *pageCount = printable.pageCount;
}

} // namespace

TEST(PrintPreviewDocument, BuildsOnceOnThePageFormatForEveryCallerAndKeepsAFailure)
{
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failing" : "succeeding");
        Gate gate;
        int builds = 0;
        std::optional<PrintPageFormat> askedFormat;
        PrintPreviewDocument document([&](PrintPageFormat format) {
            ++builds;
            askedFormat = format;
            return documentAfter(gate, 3, fail);
        });
        int first = -1;
        int second = -1;
        // Both tasks start before the gate opens, and the build count is checked before either is
        // awaited.
        Task<> waiting = awaitPageCount(document, &first);
        Task<> alsoWaiting = awaitPageCount(document, &second);
        EXPECT_EQ(builds, 1) << "callers meanwhile share the one build";
        gate.release();
        if (fail) {
            // The one failed build has to reach both waiters, not just the first.
            EXPECT_THROW(awaitTask(std::move(waiting)), StateError);
            EXPECT_THROW(awaitTask(std::move(alsoWaiting)), StateError);
            EXPECT_THROW(awaitTask(document.document()), StateError) << "a failure is never retried";
        } else {
            awaitTask(std::move(waiting));
            awaitTask(std::move(alsoWaiting));
            EXPECT_EQ(first, 3);
            EXPECT_EQ(second, 3);
            EXPECT_EQ(awaitTask(document.document()).pageCount, 3);
        }
        EXPECT_EQ(builds, 1);
        ASSERT_TRUE(askedFormat.has_value());
        EXPECT_EQ(askedFormat->width, 612);
        EXPECT_EQ(askedFormat->height, 792);
        EXPECT_EQ(document.format().width, askedFormat->width);
    }
}

TEST(PrintPreviewDocument, TitleAndPageCountTexts)
{
    EXPECT_EQ(printPreviewTitle(QStringLiteral("Harbour Lights")), QStringLiteral("Print \u00B7 Harbour Lights"));
    // Zero and one page give an empty text; a count appears from two pages up.
    const std::vector<std::pair<int, QString>> counts{{0, ""}, {1, ""}, {2, "2 pages"}, {12, "12 pages"}};
    for (const auto &[count, text] : counts)
        EXPECT_EQ(printPreviewPageCountText(count), text) << count;
}
