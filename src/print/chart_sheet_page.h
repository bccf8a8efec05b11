#pragma once

#include "print/chart_sheet_items.h"
#include "print/print_document.h"
#include "print/printed_page.h"

#include <QString>
#include <optional>

class PdfDocumentWriter;

// What every page of one chart sheet shares; all texts already printable.
struct ChartSheetPageSetup {
    QString title;
    std::optional<QString> artist;
    QString meta; // may be empty
    double fontSize = 10;
    PrintPageFormat format;
};

// Draws page `pageIndex` (from 0): the header on the first page, the items, and the
// footer with the page number when there is more than one page.
PrintedPage drawChartSheetPage(const PdfDocumentWriter &context, const ChartSheetPageSetup &setup,
                               const ChartSheetItems &items, int pageIndex, int pageCount);
