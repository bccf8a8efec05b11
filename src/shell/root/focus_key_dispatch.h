#pragma once

#include "common/observable/subscription.h"

class AppKeyFilter;
class QWidget;

// Runs the keyboard dispatcher on every key press the app-wide filter sees, after its hardware-key
// handlers: from the focused widget outward, or from `root` when nothing has focus.
[[nodiscard]] Subscription installFocusKeyDispatch(AppKeyFilter &filter, QWidget *root);
