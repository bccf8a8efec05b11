#pragma once

#include <QString>

// The key that confirms a dialog; its keys text is shown on the confirm button's tooltip.
enum class DialogConfirmKey { Enter, CtrlEnter, ConsentY };

inline QString keysText(DialogConfirmKey key)
{
    switch (key) {
    case DialogConfirmKey::Enter: return QStringLiteral("Enter");
    case DialogConfirmKey::CtrlEnter: return QStringLiteral("Ctrl+Enter");
    case DialogConfirmKey::ConsentY: return QStringLiteral("Y");
    }
    return {};
}
