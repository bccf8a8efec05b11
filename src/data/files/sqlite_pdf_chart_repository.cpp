/*
 * Supplies the shared song-file row code with the table that tables::pdfCharts() describes.
 */
#include "data/files/sqlite_pdf_chart_repository.h"

SqlitePdfChartRepository::SqlitePdfChartRepository(AppDatabase &database, const Clock &clock)
    : SqliteSongScopedFileRepository(database, clock, tables::pdfCharts())
{
}

SqlitePdfChartRepository::~SqlitePdfChartRepository() = default;
