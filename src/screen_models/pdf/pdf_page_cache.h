#pragma once

#include "common/async/task.h"
#include "common/observable/broadcast.h"

#include <QImage>
#include <QSet>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class PdfChartRenderer;

// The rendered pages of one open document at the current pixel width. At most 8 exact pages stay,
// by recency; a width change turns them stale (shown filtered until replaced) and drops the images
// of the width before. A render that finishes after a width change is dropped; a failed one is
// tried again at the page's next request. A page whose image would exceed the page image budget is
// rendered smaller and never counts as exact. One per open document, on the UI thread.
class PdfPageCache {
public:
    static constexpr int kMaxExactPages = 8;

    explicit PdfPageCache(std::shared_ptr<PdfChartRenderer> renderer);
    ~PdfPageCache();
    PdfPageCache(const PdfPageCache &) = delete;
    PdfPageCache &operator=(const PdfPageCache &) = delete;

    int pageCount() const;
    double aspectRatio(int index) const;
    int pixelWidth() const;
    quint64 widthGeneration() const;

    // A width of 0 or below, or the current one, changes nothing.
    void setPixelWidth(int pixelWidth);
    // Starts the page's render unless it is current or in flight; a current page becomes the most
    // recently used.
    void request(int index);
    // The current image, else the stale one, else none.
    std::optional<QImage> peek(int index) const;
    // The page's current image is at the full pixel width.
    bool isExact(int index) const;
    // Pages rendered at the current width and kept, least recently used first.
    std::vector<int> currentPages() const;
    bool isInFlight(int index) const;
    void dispose();

    // The index of every page whose current image arrived.
    Broadcast<int> &pageArrived();

private:
    struct State;
    static Task<> renderInto(std::shared_ptr<State> state, int index, int pixelWidth, quint64 generation);

    std::shared_ptr<State> m_state;
};
