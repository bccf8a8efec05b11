#pragma once

#include <QByteArray>

// A finished printable PDF: its bytes and how many pages it has.
struct PrintDocument {
    QByteArray bytes;
    int pageCount = 0;
};

// The one page format every printed sheet is laid out on, in points.
struct PrintPageFormat {
    double width = 0;
    double height = 0;
    double marginTop = 0;
    double marginBottom = 0;
    double marginLeft = 0;
    double marginRight = 0;

    double contentWidth() const { return width - marginLeft - marginRight; }
    double contentHeight() const { return height - marginTop - marginBottom; }
};

// US Letter portrait with 0.4-inch margins on all sides.
PrintPageFormat printPageFormat();
