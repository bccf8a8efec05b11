#pragma once

#include "shell/widgets/lucide_glyph.h"

#include <QColor>
#include <QIcon>

// A line glyph as a button's icon, drawn in one colour at the button's icon size.
QIcon lucideGlyphIcon(LucideGlyph glyph, int sizePx, const QColor &color);
