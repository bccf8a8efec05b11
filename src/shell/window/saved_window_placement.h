#pragma once

#include "common/async/task.h"
#include "shell/window/window_placement.h"

#include <optional>

class PreferenceStore;

// The device preference keys of the window placement.
inline constexpr const char *kWindowBoundsXKey = "window_bounds_x";
inline constexpr const char *kWindowBoundsYKey = "window_bounds_y";
inline constexpr const char *kWindowBoundsWidthKey = "window_bounds_width";
inline constexpr const char *kWindowBoundsHeightKey = "window_bounds_height";
inline constexpr const char *kWindowWasMaximizedKey = "window_was_maximized";

// The saved placement, or none when a bound is missing or the width or height is not above
// zero. A stored value that is not a number (or a flag that is not a boolean) writes one line to
// the debug console and gives none. A failing store throws.
Task<std::optional<SavedWindowPlacement>> loadSavedWindowPlacement(PreferenceStore &store);

// The four bounds and the flag, written together so that a failed write keeps the previous
// placement whole. Throws when the store fails.
Task<> saveWindowPlacement(PreferenceStore &store, QRectF bounds, bool maximized);
