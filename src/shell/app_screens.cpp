/*
 * Collects the shortcut services for a pushed screen from the session's keyboard and root, which
 * must outlive the menu pointer handed out.
 */
#include "shell/app_screens.h"

#include "shell/root/app_root.h"
#include "shell/root/page_stack.h"
#include "shell/root/shell_keyboard.h"

ScreenShortcuts::Services screenShortcutsOf(const AppScreenContext &app)
{
    ShellKeyboard &keyboard = app.keyboard;
    return {.registry = keyboard.registry(), .routes = app.root.pages(), .help = keyboard.help(), .menu = &keyboard.menu()};
}
