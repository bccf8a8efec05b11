#pragma once

#include "common/async/completion.h"
#include "screen_models/pdf/pdf_chart_renderer.h"
#include "screen_models/pdf/pdf_page_geometry.h"

#include <QColor>
#include <QSet>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

// What a fake renderer was asked, shared so that a test reads it after the renderer is gone.
struct FakePdfRendererLog {
    int closes = 0;
    std::vector<std::pair<int, int>> renders; // page index, pixel width
};

// The colour a fake renderer fills page `index` with.
inline QColor fakePdfPageColor(int index)
{
    return QColor::fromHsv((index * 47) % 360, 200, 220);
}

// A document of pages with chosen aspect ratios. Renders are held until the test finishes them
// (unless holdRenders is off); a failing page renders as none. Each page is filled with its colour.
class FakePdfChartRenderer final : public PdfChartRenderer {
public:
    explicit FakePdfChartRenderer(std::vector<double> aspectRatios,
                                  std::shared_ptr<FakePdfRendererLog> log = std::make_shared<FakePdfRendererLog>())
        : m_aspectRatios(std::move(aspectRatios)), m_log(std::move(log))
    {
    }
    ~FakePdfChartRenderer() override
    {
        if (!m_disposed)
            ++m_log->closes;
    }

    bool holdRenders = true;
    QSet<int> failingPages;

    const std::shared_ptr<FakePdfRendererLog> &log() const { return m_log; }
    std::size_t heldRenders() const { return m_held.size(); }

    // Completes the oldest held render of the page; false when none is held.
    bool finish(int index)
    {
        for (auto it = m_held.begin(); it != m_held.end(); ++it) {
            if (it->index == index) {
                const Held held = *it;
                m_held.erase(it);
                held.done.complete(imageFor(held.index, held.pixelWidth));
                return true;
            }
        }
        return false;
    }
    void finishAll()
    {
        while (!m_held.empty())
            finish(m_held.front().index);
    }

    int pageCount() const override { return int(m_aspectRatios.size()); }
    double aspectRatio(int index) const override
    {
        return index >= 0 && index < pageCount() && m_aspectRatios[index] > 0 ? m_aspectRatios[index] : kPdfFallbackAspectRatio;
    }
    Task<std::optional<QImage>> renderPage(int index, int pixelWidth) override
    {
        m_log->renders.emplace_back(index, pixelWidth);
        if (!holdRenders)
            co_return imageFor(index, pixelWidth);
        Completion<std::optional<QImage>> done;
        m_held.push_back({index, pixelWidth, done});
        co_return co_await done;
    }
    Task<> dispose() override
    {
        if (!m_disposed) {
            m_disposed = true;
            ++m_log->closes;
        }
        co_return;
    }

private:
    struct Held {
        int index;
        int pixelWidth;
        Completion<std::optional<QImage>> done;
    };

    std::optional<QImage> imageFor(int index, int pixelWidth) const
    {
        if (failingPages.contains(index))
            return std::nullopt;
        QImage image(pdfPageImageSize(pixelWidth, aspectRatio(index)), QImage::Format_RGB32);
        image.fill(fakePdfPageColor(index));
        return image;
    }

    std::vector<double> m_aspectRatios;
    std::shared_ptr<FakePdfRendererLog> m_log;
    std::deque<Held> m_held;
    bool m_disposed = false;
};
