#pragma once

#include "common/observable/subscription.h"

class AppKeyFilter;
class QWidget;

// Ctrl+Q, the desktop's quit key, from anywhere in the window: closes the window as the window's
// own close does, so the exit's tear-down runs the same way.
[[nodiscard]] Subscription installQuitKey(AppKeyFilter &filter, QWidget &window);
