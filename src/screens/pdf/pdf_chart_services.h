#pragma once

#include "data/files/song_scoped_file_store.h"
#include "screen_models/pdf/pdf_chart_renderer.h"

class AppKeyFilter;
struct AppScreenContext;

// What a page needs to show PDF charts: the opener of the files (a fake in tests), the folder that
// holds them, and the key filter that tells the view when Ctrl is held (none: only the wheel's own
// modifiers count).
struct PdfChartServices {
    PdfChartRendererOpener opener;
    DirectoryProvider directory;
    AppKeyFilter *keys = nullptr;
};

// The running session's: poppler within the size and time limits, the library's data folder.
PdfChartServices pdfChartServicesOf(const AppScreenContext &app);
