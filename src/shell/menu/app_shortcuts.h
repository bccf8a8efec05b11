#pragma once

#include <QObject>

class GlobalMenuController;
class MessageBarHost;
class PendingUndo;
class QWidget;
class RouteStack;
class ShortcutsHelp;

// The root's key bindings: the universal map with the root actions, around the window's
// content. Keys that no screen or dialog consumed end here.
class AppShortcuts final : public QObject {
    Q_OBJECT
public:
    struct Services {
        RouteStack &routes;
        PendingUndo &pendingUndo;
        ShortcutsHelp &help;
        MessageBarHost *messageBar = nullptr; // the bar removed before Esc pops a page
        GlobalMenuController *menu = nullptr; // F2 and the backquote key toggle it
    };

    AppShortcuts(QWidget *root, Services services);

private:
    void maybePop();

    Services m_services;
};
