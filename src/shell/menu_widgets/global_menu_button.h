#pragma once

#include "shell/widgets/icon_button.h"

class GlobalMenuController;

// The menu button of the top bars: a top-bar icon button with the tooltip "Menu" and the menu's
// keys; pressing it opens the global menu.
class GlobalMenuButton final : public IconButton {
    Q_OBJECT
public:
    explicit GlobalMenuButton(GlobalMenuController &controller, QWidget *parent = nullptr);
};
