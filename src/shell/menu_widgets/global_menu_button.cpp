/*
 * Wires a top-bar icon button to the global menu: a click asks the controller to open it. The
 * controller is captured by reference, so it must outlive the button.
 */
#include "shell/menu_widgets/global_menu_button.h"

#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/menu/global_menu_controller.h"

GlobalMenuButton::GlobalMenuButton(GlobalMenuController &controller, QWidget *parent)
    : IconButton(LucideGlyph::menu, kTopNavIconButtonStyle, parent)
{
    setObjectName(QStringLiteral("globalMenuButton"));
    setAccessibleName(QStringLiteral("Menu"));
    ShortcutTooltip::attach(this, QStringLiteral("Menu"), GlobalMenuController::defaultKeysLabel());
    connect(this, &QAbstractButton::clicked, this, [&controller] { controller.open(); });
}
