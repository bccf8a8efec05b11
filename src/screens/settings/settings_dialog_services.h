#pragma once

#include "screens/settings/settings_dialog.h"

struct AppScreenContext;

// The settings dialog's services over the running session, as every page that opens it gives them.
SettingsDialogServices settingsDialogServicesOf(const AppScreenContext &app);
