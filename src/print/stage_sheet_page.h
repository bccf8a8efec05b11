#pragma once

#include "print/print_document.h"
#include "print/printed_page.h"
#include "print/stage_sheet_layout.h"

class PdfDocumentWriter;

// Draws one page of the stage sheet at font size s: header with name and total, the
// page's rows, and the footnote when songs lack a duration.
PrintedPage drawStageSheetPage(const PdfDocumentWriter &context, const StageSheetContent &content,
                               const StageSheetPageItems &items, double s, const PrintPageFormat &format);
