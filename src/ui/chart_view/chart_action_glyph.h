#pragma once

#include "ui/chart_view/model/chart_view_commands.h"
#include "ui/widgets/lucide_glyph.h"

// The icon of a chart page action, the same on its menu row and its top bar button.
LucideGlyph chartActionGlyph(ChartAction action);
