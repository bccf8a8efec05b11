#pragma once

class QWidget;

// Keeps "/", "?" and, unless allowed, the backquote as typed text inside a field (or a
// whole form): those keys end their travel at the field without reaching any shortcut.
// Every other binding still acts from inside the field.
class TextEntryShortcutGuard {
public:
    static void install(QWidget *field, bool allowBackquote = false);
};
