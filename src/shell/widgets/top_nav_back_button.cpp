/*
 * A back button whose click runs the given action alone or, without one, pops the route stack.
 */
#include "shell/widgets/top_nav_back_button.h"

#include "shell/keyboard/message_bar_host.h"
#include "shell/keyboard/route_stack.h"
#include "shell/keyboard/shortcut_tooltip.h"

TopNavBackButton::TopNavBackButton(RouteStack &routes, MessageBarHost *messages, std::function<void()> onPressed, QWidget *parent)
    : IconButton(LucideGlyph::arrowLeft, kTopNavIconButtonStyle, parent)
{
    setObjectName(QStringLiteral("topNavBackButton"));
    setAccessibleName(QStringLiteral("Back"));
    ShortcutTooltip::attach(this, QStringLiteral("Back"), QStringLiteral("Esc"));
    // The route stack and message host are captured without a copy, so both must outlive the
    // button.
    connect(this, &QAbstractButton::clicked, this, [&routes, messages, onPressed = std::move(onPressed)] {
        if (onPressed) {
            onPressed();
            return;
        }
        // With no route to go back to, the message stays.
        if (messages && routes.canPop())
            messages->hideCurrent();
        routes.maybePop();
    });
}
