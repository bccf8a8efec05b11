#pragma once

#include "data/files/song_scoped_file_store.h"
#include "data/repository/pdf_chart_repository.h"

class DataDirectory;

// The library's data directory, under which the "pdf_charts" folder lies.
DirectoryProvider pdfChartDataDirectoryProvider(DataDirectory &dataDirectory);

// PDF charts: pdf_charts/<song id>.pdf, stored unchanged.
class PdfChartStore final : public SongScopedFileStore<PdfChartRef> {
public:
    PdfChartStore(PdfChartRepository &repository, DirectoryProvider directory)
        : SongScopedFileStore(QStringLiteral("pdf_charts"), QStringLiteral("pdf"), repository), m_directory(std::move(directory))
    {
    }

    Task<QString> directory() override { return m_directory(); }

private:
    DirectoryProvider m_directory;
};
