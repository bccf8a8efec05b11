#pragma once

#include "ui/app_screens.h"
#include "ui/stage/performance_screen.h"

// Pushes the stage over the running session's services.
void openStagePage(const AppScreenContext &app, PerformanceArguments arguments);
