/*
 * Draws page images in a column whose geometry is worked out anew from the widget's width and the
 * image sizes at every query. Painting and the height reported to the parent use the same layout
 * function, so they agree for a given width.
 */
#include "screens/print_preview/preview_pages_view.h"

#include "screen_models/print_preview/preview_pages_layout.h"

#include <QPaintEvent>
#include <QPainter>

PreviewPagesView::PreviewPagesView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("previewPages"));
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Makes a resizable scroll area ask heightForWidth() for the height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PreviewPagesView::setPages(std::vector<QImage> pages)
{
    m_pages = std::move(pages);
    // New pages may need another height; the update() after it covers pages of unchanged size,
    // which cause no resize.
    updateGeometry();
    update();
}

std::vector<QSize> PreviewPagesView::pageSizes() const
{
    std::vector<QSize> sizes;
    for (const QImage &page : m_pages)
        sizes.push_back(page.size());
    return sizes;
}

std::vector<QRect> PreviewPagesView::pageRects() const
{
    return PreviewPagesLayout::forColumn(width(), pageSizes()).pages;
}

int PreviewPagesView::heightForWidth(int width) const
{
    return PreviewPagesLayout::forColumn(width, pageSizes()).height;
}

QSize PreviewPagesView::sizeHint() const
{
    const int width = PreviewPagesLayout::kMaxPageWidthPx + 2 * PreviewPagesLayout::kSidePaddingPx;
    return {width, heightForWidth(width)};
}

void PreviewPagesView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const std::vector<QRect> rects = pageRects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        // The layout returns one rectangle per size in page order, so both lists share the index.
        if (rects[i].intersects(event->rect()))
            painter.drawImage(rects[i], m_pages[i]);
    }
}
