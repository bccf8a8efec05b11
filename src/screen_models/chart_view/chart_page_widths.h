#pragma once

// Window widths at which the chart page's top bar and control row show more.
inline constexpr int kChartArtistWidthPx = 480;
inline constexpr int kChartReferenceWidthPx = 560;
inline constexpr int kChartDisplayTogglesWidthPx = 700;
inline constexpr int kChartChordHelpToggleWidthPx = 900;
