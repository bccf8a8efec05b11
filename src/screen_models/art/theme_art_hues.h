#pragma once

#include "screen_models/art/generated_art_pixmaps.h"
#include "settings/app_theme_choice.h"

// The hues the generated pictures are painted in under a theme: those of its primary and
// secondary colours.
ArtHues artHuesOf(AppThemeChoice choice);
