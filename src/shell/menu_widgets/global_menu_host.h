#pragma once

#include "common/observable/subscription.h"

#include <QObject>
#include <QPointer>

class AppKeyFilter;
class Clock;
class GlobalMenuController;
class GlobalMenuOverlay;
class QKeyEvent;
class QWidget;

// Shows the open menu on the window's top layer while the controller says it is open. At the
// opening it keeps the widget that had the focus and gives the menu the focus after the frame; at
// the closing it gives the focus back when that widget can still take it. While open, the menu
// takes every key-down and key-repeat before anything else sees it.
class GlobalMenuHost final : public QObject {
    Q_OBJECT
public:
    GlobalMenuHost(GlobalMenuController &controller, QWidget *layer, AppKeyFilter &keys, Clock &clock);
    ~GlobalMenuHost() override;

    // The open menu, or none.
    GlobalMenuOverlay *openMenu() const;

private:
    void openChanged(bool open);
    bool onKey(const QKeyEvent &event);

    GlobalMenuController &m_controller;
    QWidget *m_layer;
    Clock &m_clock;
    QPointer<GlobalMenuOverlay> m_overlay;
    QPointer<QWidget> m_focusBefore;
    Subscription m_openState;
    Subscription m_keys;
};
