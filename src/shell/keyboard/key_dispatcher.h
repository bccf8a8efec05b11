#pragma once

#include "shell/keyboard/key_combination.h"

class QWidget;

// The one application-level key dispatcher. A key-down or repeat travels from the focused
// widget outward through the key handlers and key maps of its ancestors; a handler that takes
// the key consumes it; at a matching map the nearest enabled action is looked up from the
// focused widget outward (a disabled one stands aside), and only that action consumes the key.
// The app-wide key filter runs it behind its hardware-key handlers (installFocusKeyDispatch).
namespace KeyDispatcher {

// Answers whether the key was consumed.
bool dispatch(QWidget *focused, const KeyPress &press);

} // namespace KeyDispatcher
