#pragma once

#include "shell/keyboard/action_table.h"
#include "shell/menu/global_menu_controller.h"
#include "shell/menu/unsaved_changes_guard.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct MenuServices;

class AppShortcutRegistry;
class QWidget;
class RouteStack;
class ShortcutsHelp;
class TabActive;

// Gives a screen its key map (the universal bindings, then the screen's registered ones),
// its actions, its pop guard, its focus restore and its binding to the global menu, whose items
// are the screen's own followed by the standard footer items.
class ScreenShortcuts final : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString screenName;
        ActionTable actions;
        std::function<std::vector<GlobalMenuItem>()> menuItems; // run at each opening of the menu
        std::optional<QString> menuKeysLabel;
        GlobalMenuController::PinnedControlsBuilder pinnedControls; // the chart view's, on narrow windows
        std::function<void()> restoreFocus;
        ConfirmLeave confirmLeave; // taken once, at creation
    };
    struct Services {
        AppShortcutRegistry &registry;
        RouteStack &routes;
        ShortcutsHelp &help;
        MenuServices *menu = nullptr;
    };

    ScreenShortcuts(QWidget *screen, Options options, Services services);
    ~ScreenShortcuts() override;

    // A screen with pinned controls calls this whenever its state changes, so an open menu shows
    // the pinned controls and stepper values of the current state.
    void refreshPinnedControls();

private:
    void refreshKeyMap();
    void dependenciesChanged();
    void bindMenu();
    void popRefused();
    bool isActive() const;

    QWidget *m_screen;
    Options m_options;
    Services m_services;
    std::optional<bool> m_wasTabActive; // unset until the first dependency change
    bool m_wasRouteCurrent = false;
    QPointer<TabActive> m_tabFlag;
    std::optional<UnsavedChangesGuard::Registration> m_confirmLeave;
};
