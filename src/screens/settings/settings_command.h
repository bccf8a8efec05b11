#pragma once

#include "screens/settings/settings_dialog.h"
#include "shell/keyboard/shortcut_entry.h"
#include "shell/menu/command.h"
#include "shell/menu/global_menu_item.h"

#include <functional>

// "Settings" (F9) on the screens that list it in their commands: it opens the settings dialog.
Command standardSettingsCommand(SettingsDialogServices services);

// The same for a screen that binds its keys and menu rows itself (the chart view): F9 opens the
// settings dialog and the callback runs once it has closed.
ShortcutEntry standardSettingsShortcutEntry(SettingsDialogServices services, std::function<void()> afterClose);
GlobalMenuItem standardSettingsMenuItem(SettingsDialogServices services, std::function<void()> afterClose);
