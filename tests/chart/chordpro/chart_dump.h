#pragma once

#include "chart/chordpro/chord_pro_spans.h"

#include <QString>

// A readable, line-by-line dump of a parsed chart with its spans, for golden files.
QString dumpChart(const ChordProParse &parse);
