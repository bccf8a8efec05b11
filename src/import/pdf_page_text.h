#pragma once

#include <QList>
#include <QString>

// A box on a PDF page in page units, y growing upward.
struct PdfBox {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// A run of characters of a page's text: the substring [start, start + length) of the page
// text, its bounding box and one box per character.
struct PdfTextFragment {
    qsizetype start = 0;
    qsizetype length = 0;
    PdfBox box;
    QList<PdfBox> charBoxes;
};

// The text layer of one page as the PDF reader gives it.
struct PdfPageText {
    QString text;
    QList<PdfTextFragment> fragments;
};
