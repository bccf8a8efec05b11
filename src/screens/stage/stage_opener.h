#pragma once

#include "screens/stage/performance_screen.h"
#include "shell/app_screens.h"

// Pushes the stage over the running session's services.
void openStagePage(const AppScreenContext &app, PerformanceArguments arguments);
