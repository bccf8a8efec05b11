/*
 * Offers the settings dialog as a command, as a shortcut entry and as a menu row. All three end in
 * openSettings, which starts a detached coroutine that shows the dialog, waits until it has closed
 * and then runs an optional callback.
 */
#include "screens/settings/settings_command.h"

#include "common/async/fire_and_forget.h"

namespace {

const QString kSettingsLabel = QStringLiteral("Settings");

// Takes its arguments by value because the coroutine goes on after the caller has returned. If
// showing the dialog throws, the callback is not run.
Task<> showSettingsThen(SettingsDialogServices services, std::function<void()> afterClose)
{
    co_await showSettingsDialog(services);
    if (afterClose)
        afterClose();
}

std::function<void()> openSettings(const SettingsDialogServices &services, std::function<void()> afterClose)
{
    return [services, afterClose = std::move(afterClose)] { fireAndForget(showSettingsThen(services, afterClose), kSettingsLabel); };
}

} // namespace

Command standardSettingsCommand(SettingsDialogServices services)
{
    // The empty callback means that nothing further happens once the dialog has closed.
    return Command{.id = QStringLiteral("app.settings"),
                   .label = kSettingsLabel,
                   .run = [open = openSettings(services, {})](QWidget *) { open(); },
                   .icon = LucideGlyph::settings,
                   .activators = {KeyCombination::plain(Qt::Key_F9)},
                   .showInMenu = true,
                   .helpLabel = kSettingsLabel,
                   .section = MenuSection::app,
                   .keysInLabel = true};
}

ShortcutEntry standardSettingsShortcutEntry(SettingsDialogServices services, std::function<void()> afterClose)
{
    ShortcutEntry entry = standardSettingsCommand(services).toShortcutEntry(nullptr);
    // The entry is derived from the command so both share the same key; its intent is replaced
    // because the command's own has no callback for the close.
    entry.intent = Intent::callback(openSettings(services, std::move(afterClose)));
    entry.group = QStringLiteral("Song");
    return entry;
}

GlobalMenuItem standardSettingsMenuItem(SettingsDialogServices services, std::function<void()> afterClose)
{
    GlobalMenuItem item = standardSettingsCommand(services).toGlobalMenuItem(nullptr);
    item.key = QStringLiteral("app.settings");
    // Replaced for the same reason as the shortcut's intent: this one also runs afterClose.
    item.onInvoke = openSettings(services, std::move(afterClose));
    return item;
}
