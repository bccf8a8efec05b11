#pragma once

#include "screen_models/chart_view/chart_view_commands.h"
#include "shell/widgets/lucide_glyph.h"

// The icon of a chart page action, the same on its menu row and its top bar button.
LucideGlyph chartActionGlyph(ChartAction action);
