/*
 * Writes small PDF files in memory for the tests, with one coloured mark on each page and optional
 * text and staves. One unit equals one point, so a test can work out from the page description
 * which pixel of a rendered page must have the mark's colour. Each page gets its own size.
 */
#include "chart_pdfs.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

// Rows start at 250, below the default mark that ends at 216, so music does not paint over it.
// Rows are 36 apart: all 14 fit on a page 792 high, while one 612 high stops after 10.
void drawMusic(QPainter &painter, const QSizeF &points, int pageNumber)
{
    painter.setPen(QPen(Qt::black, 0.8));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(11);
    painter.setFont(font);
    for (int row = 0; row < 14; ++row) {
        const double top = 250 + row * 36;
        if (top + 30 > points.height())
            break;
        painter.drawText(QPointF(48, top), QStringLiteral("G       D/F#     Em7      Cadd9     page %1").arg(pageNumber));
        painter.drawText(QPointF(48, top + 14), QStringLiteral("Walking down the river road, singing all the way home"));
        for (int line = 0; line < 5; ++line)
            painter.drawLine(QPointF(330, top - 10 + line * 3), QPointF(points.width() - 48, top - 10 + line * 3));
        painter.drawEllipse(QPointF(360 + row * 9, top - 4), 2.5, 2);
    }
}

} // namespace

QByteArray makeChartPdf(const QList<ChartPdfPage> &pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and painter live in an inner block because the PDF is completed when they are
        // destroyed. The painter goes first, and only then are the bytes returned.
        QPdfWriter writer(&buffer);
        writer.setResolution(72); // one device pixel per point
        writer.setPageMargins(QMarginsF());
        // The first page's size must be set before painting begins, so the list needs at least one
        // page. ExactMatch keeps Qt from replacing the size with a similar standard one.
        writer.setPageSize(QPageSize(pages.front().points, QPageSize::Point, QString(), QPageSize::ExactMatch));
        QPainter painter(&writer);
        for (qsizetype index = 0; index < pages.size(); ++index) {
            const ChartPdfPage &page = pages[index];
            if (index > 0) {
                // A new size applies from the next page on, so it is set before newPage.
                writer.setPageSize(QPageSize(page.points, QPageSize::Point, QString(), QPageSize::ExactMatch));
                writer.newPage();
            }
            painter.fillRect(page.mark, page.markColor);
            if (page.withMusic)
                drawMusic(painter, page.points, int(index) + 1);
        }
    }
    return bytes;
}

QByteArray makeTenPageChartPdf()
{
    QList<ChartPdfPage> pages;
    // Hues 0 to 324 in steps of 36 give each of the ten pages its own colour.
    for (int index = 0; index < 10; ++index)
        pages.append(ChartPdfPage{.markColor = QColor::fromHsv(index * 36, 220, 220), .withMusic = true});
    return makeChartPdf(pages);
}
