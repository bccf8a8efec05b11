#pragma once

// How the column flow treats a row: a header keeps company with the row after it, a spacer (a
// blank line) takes no room at the top of a column, every other drawn line or block is a line.
enum class ChartRowKind { header, line, spacer };
