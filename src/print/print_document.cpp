/*
 * Supplies the fixed page format, whose margins leave 554.4 by 734.4 points for content.
 */
#include "print/print_document.h"

PrintPageFormat printPageFormat()
{
    constexpr double kMargin = 28.8;
    return PrintPageFormat{612.0, 792.0, kMargin, kMargin, kMargin, kMargin};
}
