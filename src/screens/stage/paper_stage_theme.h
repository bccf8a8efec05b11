#pragma once

#include "shell/theme/app_theme.h"

// The light theme of the controls that take the toolkit's colours on a paper stage (the transport
// pill and the empty-chart panel): the colour theme itself when it is light, else a light scheme
// generated from its seed colour.
AppTheme paperStageTheme(AppThemeChoice choice);
