/*
 * Gathers the settings dialog's services from a running session; layers and messages both come
 * from the app root.
 */
#include "screens/settings/settings_dialog_services.h"

#include "data/repository/repositories.h"
#include "shell/app_screens.h"
#include "shell/root/app_root.h"
#include "shell/root/page_stack.h"
#include "shell/root/shell_message_bar.h"

SettingsDialogServices settingsDialogServicesOf(const AppScreenContext &app)
{
    // Leaves env out, so it keeps its default, compiledEnv().
    return {.settings = app.repositories.settings(),
            .theme = app.theme,
            .chartFont = app.chartFont,
            .layers = app.root.pages(),
            .messages = app.root.messages(),
            .clock = app.clock};
}
