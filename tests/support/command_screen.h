/*
 * Provides a widget that turns one list of commands into both registered shortcuts and menu rows.
 * The constructor registers the entries under the screen's name and hands over a callback that
 * builds the rows on request; the destructor takes the registration back. The registry is held by
 * reference and must outlive the widget.
 */
#pragma once

#include "shell/keyboard/app_shortcut_registry.h"
#include "shell/menu/command.h"
#include "shell/menu/screen_shortcuts.h"
#include "shell/menu/shortcut_entry_lookup.h"

#include <QWidget>
#include <functional>
#include <vector>

// A screen that declares its commands once: its registered entries and its menu rows come from them.
class CommandScreen final : public QWidget {
public:
    CommandScreen(ScreenShortcuts::Services services, QString name, std::vector<Command> commands,
                  std::function<std::vector<GlobalMenuItem>()> extraItems = {})
        : m_registry(services.registry), m_name(std::move(name)), m_commands(std::move(commands))
    {
        // The parameter was already moved from, so the member is used from here on.
        setObjectName(m_name);
        setFocusPolicy(Qt::StrongFocus);
        const ShortcutEntryLookup lookup(m_commands, this);
        std::vector<ShortcutEntry> entries;
        for (const Command &command : m_commands) {
            // A command without a key label gets no shortcut entry but still appears in the menu.
            if (!command.keysLabel().isEmpty())
                entries.push_back(lookup(command.id));
        }
        m_registry.registerScreen(m_name, std::move(entries), this);
        ScreenShortcuts::Options options;
        options.screenName = m_name;
        // extraItems is copied because the callback runs after the constructor's parameters are
        // gone. It is called anew for each request, and its rows follow those of the commands.
        options.menuItems = [this, extraItems] {
            std::vector<GlobalMenuItem> items = toMenuItems(m_commands, this);
            if (extraItems) {
                for (GlobalMenuItem &item : extraItems())
                    items.push_back(std::move(item));
            }
            return items;
        };
        new ScreenShortcuts(this, std::move(options), services);
    }
    ~CommandScreen() override { m_registry.unregisterScreen(m_name, this); }

private:
    AppShortcutRegistry &m_registry;
    QString m_name;
    std::vector<Command> m_commands;
};
