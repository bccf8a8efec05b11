/*
 * Finds a glyph's path strings by a linear search of the glyph table, which must hold the glyph.
 */
#include "shell/widgets/lucide_glyph.h"

#include <algorithm>

const std::vector<QString> &lucideGlyphPaths(LucideGlyph glyph)
{
    const std::vector<LucideGlyphData> &data = lucideGlyphData();
    const auto found = std::find_if(data.begin(), data.end(), [glyph](const LucideGlyphData &d) { return d.glyph == glyph; });
    Q_ASSERT(found != data.end());
    return found->paths;
}
