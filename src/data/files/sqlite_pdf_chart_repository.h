#pragma once

#include "data/files/sqlite_song_scoped_file_repository.h"
#include "data/repository/pdf_chart_repository.h"

// The pdf_charts rows.
class SqlitePdfChartRepository final : public SqliteSongScopedFileRepository<PdfChartRepository, PdfChartRef> {
public:
    SqlitePdfChartRepository(AppDatabase &database, const Clock &clock);
    // Out of line, so that the row code is compiled here alone, not in every holder.
    ~SqlitePdfChartRepository() override;
};
