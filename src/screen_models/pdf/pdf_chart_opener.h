#pragma once

#include "screen_models/pdf/pdf_chart_renderer.h"

#include <chrono>

class Clock;

// No PDF chart file above this size is read, to show or to print.
inline constexpr qint64 kPdfChartFileCapBytes = 100LL * 1024 * 1024;
inline constexpr std::chrono::seconds kPdfChartOpenTimeLimit{20};

// Whether the file at the path exceeds the cap; reads only its size.
bool isPdfChartFileTooLarge(const QString &path);

// The opener that the screens use: a missing file and a file above the cap fail before `open`
// reads anything; an open still running after 20 s on the clock fails as unreadable, and the
// renderer it brings later is dropped, which closes its document.
PdfChartRendererOpener limitedPdfChartOpener(Clock &clock, PdfChartRendererOpener open);
