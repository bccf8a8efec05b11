/*
 * Bundles the chart opener, the data directory provider and a pointer to app.keys, which must
 * therefore outlive the returned services.
 */
#include "ui/pdf/pdf_chart_services.h"

#include "db/files/pdf_chart_store.h"
#include "pdf/pdf_chart_opener.h"
#include "pdf/poppler_chart_renderer.h"
#include "ui/app_screens.h"

PdfChartServices pdfChartServicesOf(const AppScreenContext &app)
{
    return PdfChartServices{limitedPdfChartOpener(app.clock, openPopplerChartRenderer), pdfChartDataDirectoryProvider(app.dataDirectory),
                            &app.keys};
}
