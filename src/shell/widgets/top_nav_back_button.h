#pragma once

#include "shell/widgets/icon_button.h"

#include <functional>

class MessageBarHost;
class RouteStack;

// The back arrow of the top bars ("Back", Esc). Pressing it runs the given action, or else removes
// the message bar when the navigator can go back and asks the navigator to leave the current
// route (which the route may refuse).
class TopNavBackButton final : public IconButton {
    Q_OBJECT
public:
    TopNavBackButton(RouteStack &routes, MessageBarHost *messages, std::function<void()> onPressed = {},
                     QWidget *parent = nullptr);
};
