#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>

// One page of a PDF written by a test: its size in points, and a filled mark (in points from the
// page's top-left corner) whose pixels the test samples. With music, lines of chart text and
// drawn staves fill the page as on a real chart.
struct ChartPdfPage {
    QSizeF points{612, 792};
    QRectF mark{72, 72, 144, 144};
    QColor markColor{Qt::red};
    bool withMusic = false;
};

QByteArray makeChartPdf(const QList<ChartPdfPage> &pages);
// Ten Letter pages with music.
QByteArray makeTenPageChartPdf();
