#pragma once

#include "shell/theme/app_theme.h"

#include <QPalette>
#include <QString>

// The theme as Qt draws it: a palette for the standard widgets and one style sheet for the
// component shapes (corner radii, paddings, bars) the palette cannot say.
QPalette themePalette(const AppTheme &theme);
QString themeStyleSheet(const AppTheme &theme);
