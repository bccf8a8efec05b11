#pragma once

#include "shell/menu/global_menu_item.h"

#include <QString>
#include <functional>
#include <vector>

class QWidget;
struct MenuServices;

// The footer cells every screen's menu ends with, those that apply now: "Recently Deleted" while
// the trash holds something, the Rodo Dad (Ctrl+B) once its opener is installed and unless the
// screen is the Rodo Dad, "Reset video position" while a video can be reset, and "Keyboard
// shortcuts" (F1), which runs showHelp.
std::vector<GlobalMenuItem> standardFooterItems(const MenuServices &menu, const QString &screenName, QWidget *context,
                                                std::function<void()> showHelp);
