/*
 * Gathers what PDF charts need from the app context: a Poppler-based opener, the data directory's
 * provider and a pointer to the context's keys, which must outlive the result.
 */
#include "screens/pdf/pdf_chart_services.h"

#include "data/files/pdf_chart_store.h"
#include "screen_models/pdf/pdf_chart_opener.h"
#include "screen_models/pdf/poppler_chart_renderer.h"
#include "shell/app_screens.h"

PdfChartServices pdfChartServicesOf(const AppScreenContext &app)
{
    return PdfChartServices{.opener = limitedPdfChartOpener(app.clock, openPopplerChartRenderer),
                            .directory = pdfChartDataDirectoryProvider(app.dataDirectory),
                            .keys = &app.keys};
}
