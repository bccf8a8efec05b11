#pragma once

#include "data/repository/song_scoped_file_repository.h"

// The rows of the songs' PDF charts.
class PdfChartRepository : public SongScopedFileRepository<PdfChartRef> {};
