#pragma once

#include "keyboard/message_bar_host.h"
#include "keyboard/modal_layer_host.h"
#include "keyboard/route_stack.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

// A window with a page stack, in-window modal layers and a message bar, standing in for
// the app shell in keyboard tests. Popped pages and closed dialogs are deleted later.
class FakeWindowShell final : public RouteStack, public ModalLayerHost, public MessageBarHost {
    Q_OBJECT
public:
    explicit FakeWindowShell(QSize size = {1000, 700});
    ~FakeWindowShell() override;

    QWidget *window() const { return m_window.get(); }
    // Shows the window and makes it active so that keys reach the focused widget.
    void showActive();

    void pushPage(QWidget *page);
    int routeCount() const { return static_cast<int>(m_routes.size()); }
    QWidget *topRoute() const;
    // The barrier of the top dialog was clicked.
    void clickBarrier();

    bool canPop() const override;
    void maybePop() override;
    void popRouteOf(QWidget *view) override;
    bool isRouteCurrent(const QWidget *view) const override;
    void setPopGuard(QWidget *page, PopGuard guard) override;

    void openModal(QWidget *panel, Options options) override;
    void closeModal(QWidget *panel) override;
    QSize windowSize() const override { return m_window->size(); }

    // A message bar that runs `onClosed` when it goes away for any reason.
    void showMessage(const QString &message, std::function<void()> onClosed);
    void showMessage(const QString &message) override { showMessage(message, {}); }
    void hideCurrent() override;
    QString currentMessage() const { return m_message; }

private:
    struct Route {
        QPointer<QWidget> widget; // the page, or the dialog's barrier
        bool isDialog = false;
        Options dialogOptions;
        QPointer<QWidget> panel;
        QPointer<QWidget> focusBefore;
    };
    struct GuardEntry {
        QPointer<QWidget> owner;
        PopGuard guard;
    };

    const Route *routeOf(const QWidget *view) const;
    void popTop();
    const PopGuard *guardOfTopPage() const;

    std::unique_ptr<QWidget> m_window;
    std::vector<Route> m_routes;
    std::vector<GuardEntry> m_guards;
    QString m_message;
    std::function<void()> m_messageClosed;
};
