/*
 * Asks dataDirectory afresh on each call; it must outlive the provider.
 */
#include "db/files/pdf_chart_store.h"

#include "db/data_directory.h"

DirectoryProvider pdfChartDataDirectoryProvider(DataDirectory &dataDirectory)
{
    return [&dataDirectory] { return dataDirectory.dataDirectory(); };
}
