/*
 * Keeps rendered page images for one pixel width and tells listeners when a page arrives. request
 * starts renderInto, which stores its result in a State shared with the cache, so a render can
 * finish after the cache is gone. Each width change raises a generation number, by which a
 * returning render learns whether its result is still wanted. Until new images arrive, peek falls
 * back on those of the previous width.
 */
#include "screen_models/pdf/pdf_page_cache.h"

#include "common/async/fire_and_forget.h"
#include "screen_models/pdf/pdf_chart_renderer.h"
#include "screen_models/pdf/pdf_page_geometry.h"

#include <algorithm>

namespace {

struct CurrentPage {
    QImage image;
    bool exact = false;
};

} // namespace

// current and recency hold the same page indexes, so a change to one must be matched in the other.
// The disposed flag is never cleared.
struct PdfPageCache::State {
    std::shared_ptr<PdfChartRenderer> renderer;
    std::map<int, CurrentPage> current;
    std::map<int, QImage> stale;
    QSet<int> inFlight;
    std::vector<int> recency; // least recently used first
    int pixelWidth = 0;
    quint64 widthGeneration = 0;
    bool disposed = false;
    Broadcast<int> arrived;

    void touch(int index)
    {
        std::erase(recency, index);
        recency.push_back(index);
    }

    // Counts pages rendered below full width as well; when a ninth page arrives, the one used
    // longest ago goes. It has no stale copy by then, so peek returns nothing for it until it is
    // rendered again.
    void trim()
    {
        while (recency.size() > std::size_t(kMaxExactPages)) {
            current.erase(recency.front());
            recency.erase(recency.begin());
        }
    }

    void clear()
    {
        current.clear();
        stale.clear();
        recency.clear();
        inFlight.clear();
    }
};

PdfPageCache::PdfPageCache(std::shared_ptr<PdfChartRenderer> renderer) : m_state(std::make_shared<State>())
{
    m_state->renderer = std::move(renderer);
}

PdfPageCache::~PdfPageCache()
{
    dispose();
}

int PdfPageCache::pageCount() const
{
    return m_state->renderer->pageCount();
}

double PdfPageCache::aspectRatio(int index) const
{
    return m_state->renderer->aspectRatio(index);
}

int PdfPageCache::pixelWidth() const
{
    return m_state->pixelWidth;
}

quint64 PdfPageCache::widthGeneration() const
{
    return m_state->widthGeneration;
}

void PdfPageCache::setPixelWidth(int pixelWidth)
{
    State &state = *m_state;
    if (pixelWidth <= 0 || pixelWidth == state.pixelWidth || state.disposed)
        return;
    state.pixelWidth = pixelWidth;
    ++state.widthGeneration;
    // Renders for the old width no longer count as running, so the same pages can be requested at
    // the new one.
    state.inFlight.clear();
    // Must come before the loop: emplace keeps an existing entry, so an older image would
    // otherwise win over the one from the width just left.
    state.stale.clear();
    for (auto &[index, page] : state.current)
        state.stale.emplace(index, std::move(page.image));
    state.current.clear();
    state.recency.clear();
}

void PdfPageCache::request(int index)
{
    State &state = *m_state;
    // Nothing can be rendered before the first setPixelWidth, and indexes outside the document are
    // ignored.
    if (state.disposed || state.pixelWidth <= 0 || index < 0 || index >= pageCount())
        return;
    // A page kept at reduced size counts as current too, so it is not rendered over and over in
    // search of an exact image.
    if (state.current.contains(index)) {
        state.touch(index);
        return;
    }
    if (state.inFlight.contains(index))
        return;
    // Marked before the render starts, because renderInto removes the mark itself when it ends.
    state.inFlight.insert(index);
    fireAndForget(renderInto(m_state, index, state.pixelWidth, state.widthGeneration), QStringLiteral("PDF page render"));
}

std::optional<QImage> PdfPageCache::peek(int index) const
{
    if (auto found = m_state->current.find(index); found != m_state->current.end())
        return found->second.image;
    if (auto found = m_state->stale.find(index); found != m_state->stale.end())
        return found->second;
    return std::nullopt;
}

bool PdfPageCache::isExact(int index) const
{
    const auto found = m_state->current.find(index);
    return found != m_state->current.end() && found->second.exact;
}

std::vector<int> PdfPageCache::currentPages() const
{
    return m_state->recency;
}

bool PdfPageCache::isInFlight(int index) const
{
    return m_state->inFlight.contains(index);
}

void PdfPageCache::dispose()
{
    // Set before clearing so that a render still running, which shares this state, stores and
    // publishes nothing when it returns.
    m_state->disposed = true;
    m_state->clear();
}

Broadcast<int> &PdfPageCache::pageArrived()
{
    return m_state->arrived;
}

Task<> PdfPageCache::renderInto(std::shared_ptr<State> state, int index, int pixelWidth, quint64 generation)
{
    const QSize size = pdfPageImageSize(pixelWidth, state->renderer->aspectRatio(index));
    std::optional<QImage> image;
    try {
        image = co_await state->renderer->renderPage(index, size.width());
    } catch (...) {
        image.reset(); // a failed render is tried again at the next request
    }
    // Must precede the removal below: page 3 may already be rendering for the new width, and the
    // old render would erase that mark. The generation also tells apart a width that went from 800
    // to 1000 and back to 800.
    if (generation != state->widthGeneration)
        co_return; // rendered for a width no longer shown
    state->inFlight.remove(index);
    if (state->disposed || !image || image->isNull())
        co_return;
    // The size function lowers the width when the image would go over the budget, and the page is
    // then not exact.
    state->current[index] = {std::move(*image), size.width() == pixelWidth};
    state->stale.erase(index);
    // Touched before trimming, so the page that just arrived is the last to be dropped; publishing
    // comes after both, so listeners can already peek at it.
    state->touch(index);
    state->trim();
    state->arrived.publish(index);
}
