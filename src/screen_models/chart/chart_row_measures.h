#pragma once

class MeasurableRows;

// Row measures of one build that the note layer places its cards by.

// The largest natural row width, in row order, stopping as soon as it exceeds the limit (the
// answer may then exceed it).
double naturalWidthUpTo(const MeasurableRows &rows, double limit);

// The column width to place notes by before the flow has reported its columns: in a chart at
// least 1032 wide the narrower of 280 and the widest row up to 280; otherwise the widest row up
// to half the width (less a gutter), or the whole width when some row is wider than that half.
double fallbackColumnWidth(const MeasurableRows &rows, double chartWidth);
