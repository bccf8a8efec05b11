/*
 * Adapts a DataDirectory, which must outlive the provider, for PdfChartStore.
 */
#include "data/files/pdf_chart_store.h"

#include "data/db/data_directory.h"

DirectoryProvider pdfChartDataDirectoryProvider(DataDirectory &dataDirectory)
{
    return [&dataDirectory] { return dataDirectory.dataDirectory(); };
}
