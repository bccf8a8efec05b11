#pragma once

#include "keyboard/action_table.h"
#include "keyboard/unsaved_changes_list.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class AppShortcutRegistry;
class GlobalMenuPlace;
class QWidget;
class RouteStack;
class ShortcutsHelp;
class TabActive;

// Gives a screen its key map (the universal bindings, then the screen's registered ones),
// its actions, its pop guard, its focus restore and its binding to the global menu.
class ScreenShortcuts final : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString screenName;
        ActionTable actions;
        std::optional<QString> menuKeysLabel;
        std::function<void()> restoreFocus;
        ConfirmLeave confirmLeave; // taken once, at creation
        // The screen's global-menu items and pinned controls join with the menu.
    };
    struct Services {
        AppShortcutRegistry &registry;
        RouteStack &routes;
        ShortcutsHelp &help;
        GlobalMenuPlace *menu = nullptr;
        UnsavedChangesList *unsavedChanges = nullptr;
    };

    ScreenShortcuts(QWidget *screen, Options options, Services services);
    ~ScreenShortcuts() override;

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
};
