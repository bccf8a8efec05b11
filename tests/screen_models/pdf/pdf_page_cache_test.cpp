/*
 * Checks which page images the cache holds, when it asks for a render and what it does with
 * results that come late. The fake renderer keeps each render waiting until the test finishes it,
 * which lets a width change or a dispose fall in between. Finished renders reach the cache through
 * the event loop, so pending events are run before the result is checked. The renderer's log shows
 * how many renders were really started, and arrivals shows what listeners heard.
 */
#include "fakes/fake_pdf_chart_renderer.h"
#include "screen_models/pdf/pdf_page_cache.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

namespace {

// The order of the members matters: the cache is built from the renderer, and arrivals must exist
// before the subscription that writes to it. Destruction runs the other way, so the subscription
// ends first.
struct CacheFixture {
    std::shared_ptr<FakePdfChartRenderer> renderer;
    PdfPageCache cache;
    std::vector<int> arrivals;
    Subscription listening = cache.pageArrived().subscribe([this](const int &index) { arrivals.push_back(index); });

    explicit CacheFixture(std::vector<double> ratios = std::vector<double>(12, 0.75))
        : renderer(std::make_shared<FakePdfChartRenderer>(std::move(ratios))), cache(renderer)
    {
    }

    // Requests the page and lets its render finish.
    void view(int index)
    {
        cache.request(index);
        renderer->finish(index);
        processPendingEvents();
    }
};

} // namespace

TEST(PdfPageCache, KeepsTheEightMostRecentlyViewedPages)
{
    CacheFixture f;
    f.cache.setPixelWidth(600);
    for (int index = 0; index < 8; ++index)
        f.view(index);
    f.cache.request(0); // viewing page 0 again makes page 1 the least recent
    f.view(8);
    f.view(9);
    // Pages are listed from the least to the most recently viewed. After page 0 is viewed again
    // the order is 1 to 7, then 0; page 8 pushes out 1 and page 9 pushes out 2.
    EXPECT_EQ(f.cache.currentPages(), (std::vector<int>{3, 4, 5, 6, 7, 0, 8, 9}));
    EXPECT_FALSE(f.cache.peek(1));
    EXPECT_FALSE(f.cache.peek(2));
    EXPECT_TRUE(f.cache.isExact(0));
    EXPECT_EQ(f.arrivals, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(f.renderer->log()->renders.size(), 10u) << "a current page is not rendered again";
}

TEST(PdfPageCache, AWidthChangeTurnsExactPagesStaleUntilReplaced)
{
    CacheFixture f;
    f.cache.setPixelWidth(600);
    f.view(0);
    f.view(1);
    f.cache.setPixelWidth(900);
    EXPECT_FALSE(f.cache.isExact(0));
    ASSERT_TRUE(f.cache.peek(0));
    EXPECT_EQ(f.cache.peek(0)->width(), 600) << "the stale image is shown until replaced";

    f.view(0);
    EXPECT_TRUE(f.cache.isExact(0));
    EXPECT_EQ(f.cache.peek(0)->width(), 900);
    EXPECT_EQ(f.cache.peek(1)->width(), 600);

    f.cache.setPixelWidth(1200); // the images of 600 go; those of 900 become stale
    EXPECT_FALSE(f.cache.peek(1));
    EXPECT_EQ(f.cache.peek(0)->width(), 900);
}

TEST(PdfPageCache, ARenderForAnOldWidthIsDroppedAndTheNewWidthRendered)
{
    // Two renders of page 2 are wanted, for 600 and for 900. The first finish answers the older
    // one, and its image must neither be stored nor clear the in-flight mark of the newer one.
    CacheFixture f;
    f.cache.setPixelWidth(600);
    f.cache.request(2);
    f.cache.setPixelWidth(900);
    f.cache.request(2); // no longer in flight at the new width
    f.renderer->finish(2); // the 600 render comes back late
    processPendingEvents();
    EXPECT_FALSE(f.cache.peek(2));
    EXPECT_TRUE(f.arrivals.empty());
    EXPECT_TRUE(f.cache.isInFlight(2));

    f.renderer->finish(2);
    processPendingEvents();
    EXPECT_TRUE(f.cache.isExact(2));
    EXPECT_EQ(f.cache.peek(2)->width(), 900);
    EXPECT_EQ(f.renderer->log()->renders, (std::vector<std::pair<int, int>>{{2, 600}, {2, 900}}));
}

TEST(PdfPageCache, AFailedRenderIsTriedAgainAtTheNextRequest)
{
    CacheFixture f;
    f.renderer->failingPages = {3};
    f.cache.setPixelWidth(600);
    f.cache.request(3);
    f.cache.request(3); // in flight: not a second render
    f.renderer->finish(3);
    processPendingEvents();
    // A failure stores no image and clears the in-flight mark. If the mark stayed, the later
    // request would be taken for a duplicate and the page would remain blank.
    EXPECT_FALSE(f.cache.peek(3));
    EXPECT_FALSE(f.cache.isInFlight(3));

    f.renderer->failingPages.clear();
    f.view(3);
    EXPECT_TRUE(f.cache.isExact(3));
    EXPECT_EQ(f.renderer->log()->renders.size(), 2u);
}

TEST(PdfPageCache, RequestsBeforeAWidthOutsideThePagesOrAfterDisposeRenderNothing)
{
    CacheFixture f;
    // Without a width there is no size to render at, so this request is dropped and not kept for
    // later. The fixture has 12 pages, which makes 11 the last valid index.
    f.cache.request(0);
    f.cache.setPixelWidth(600);
    f.cache.request(-1);
    f.cache.request(12);
    EXPECT_TRUE(f.renderer->log()->renders.empty());

    f.cache.request(0);
    // The render of page 0 is still running here. Its result is discarded on arrival, so the
    // single logged render is the one started before dispose.
    f.cache.dispose();
    f.renderer->finishAll();
    processPendingEvents();
    f.cache.request(1);
    EXPECT_FALSE(f.cache.peek(0));
    EXPECT_TRUE(f.arrivals.empty());
    EXPECT_EQ(f.renderer->log()->renders.size(), 1u);
}

TEST(PdfPageCache, AnExtremePageRendersInsideTheBudgetAndIsNeverExact)
{
    // At a ratio of 1/50 a width of 2400 would need a height of 120,000, so a smaller image with
    // the same ratio is rendered. The second page needs 2400 × 3200 and keeps the full width.
    CacheFixture f({1.0 / 50, 0.75});
    f.cache.setPixelWidth(2400);
    f.view(0);
    f.view(1);
    const QImage tall = *f.cache.peek(0);
    EXPECT_LE(qint64(tall.width()) * tall.height(), kPdfPageImageBudgetPx);
    EXPECT_LT(tall.width(), 2400);
    EXPECT_NEAR(double(tall.width()) / tall.height(), 1.0 / 50, 0.001);
    EXPECT_FALSE(f.cache.isExact(0));
    EXPECT_TRUE(f.cache.isExact(1));
    // Being inexact must not by itself cause a render, or each request for such a page would start
    // another one of the same size.
    f.cache.request(0);
    EXPECT_EQ(f.renderer->log()->renders.size(), 2u) << "the smaller image is the page's current one";
}
