#pragma once

#include "shell/menu/band_menu_state.h"
#include "shell/menu/global_menu_controller.h"
#include "shell/menu/trash_menu_state.h"
#include "shell/menu/unsaved_changes_guard.h"
#include "shell/menu/video_position_menu_state.h"

// The global menu and the application-wide states that feed its footer, created once with the
// shell and handed to the screens.
struct MenuServices {
    explicit MenuServices(FirstRunCoachTour *tour = nullptr) : band(tour) {}

    GlobalMenuController controller;
    BandMenuState band;
    TrashMenuState trash;
    VideoPositionMenuState video;
    UnsavedChangesGuard unsavedChanges;
};
