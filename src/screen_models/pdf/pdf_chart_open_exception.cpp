/*
 * Builds the PDF open failures, each with its fixed user-facing sentence; callers throw the
 * returned object themselves.
 */
#include "screen_models/pdf/pdf_chart_open_exception.h"

PdfChartOpenException PdfChartOpenException::missing()
{
    return PdfChartOpenException(QStringLiteral("This song's PDF chart file is missing from this device."));
}

PdfChartOpenException PdfChartOpenException::unreadable()
{
    return PdfChartOpenException(QStringLiteral("Couldn't open this PDF - it may be corrupted or password-protected."));
}

PdfChartOpenException PdfChartOpenException::other()
{
    return PdfChartOpenException(QStringLiteral("Couldn't open this PDF chart."));
}
