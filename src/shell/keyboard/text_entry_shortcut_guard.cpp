/*
 * Gives the field's key scope a map that stops plain and shifted slash, and plain backquote unless
 * allowed, binding no other key.
 */
#include "shell/keyboard/text_entry_shortcut_guard.h"

#include "shell/keyboard/key_scope.h"

void TextEntryShortcutGuard::install(QWidget *field, bool allowBackquote)
{
    KeyMap map;
    map.bind(KeyCombination::plain(Qt::Key_Slash), IntentKind::Stop);
    map.bind(KeyCombination::shifted(Qt::Key_Slash), IntentKind::Stop);
    if (!allowBackquote)
        map.bind(KeyCombination::plain(Qt::Key_QuoteLeft), IntentKind::Stop);
    KeyScope::on(field)->setKeyMap(std::move(map));
}
