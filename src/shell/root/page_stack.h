#pragma once

#include "shell/keyboard/modal_layer_host.h"
#include "shell/keyboard/route_stack.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QStackedWidget;

// What a route shows: a full page, or a dialog over the page below it.
enum class RouteKind { page, dialog };

// How a dialog route is laid out: a centred panel over a dim barrier, or a form filling the window.
enum class DialogLayout { centredPanel, fullWindow };

struct Route {
    QString name;
    RouteKind kind = RouteKind::page;
    QWidget *widget = nullptr;
    DialogLayout layout = DialogLayout::centredPanel;
    // Asked before a pop; false keeps the route (an editor with unsaved changes, for example).
    std::function<bool()> mayPop;
};

// The window's navigator. Pages stack in one place; dialogs are in-window modal layers above
// the page they were opened from. The stack owns the widgets it is given. It is the route stack
// and the dialog layer host of the keyboard framework.
class PageStack final : public RouteStack, public ModalLayerHost {
    Q_OBJECT
public:
    // The host is the widget the pages fill and the dialog layers cover.
    explicit PageStack(QWidget *host);
    // The pages and dialogs go top first, as pops would take them.
    ~PageStack() override;

    void push(Route route);
    // Pops the top route unless it refuses, or it is the home page; true when it went.
    bool pop();
    // Removes the route of the widget whatever it says (a dialog that closed itself).
    void remove(QWidget *widget);

    const Route *top() const;
    bool isCurrent(const QWidget *widget) const;
    int size() const { return static_cast<int>(m_routes.size()); }
    // The page on top of the page routes (dialogs above it aside), or none.
    QWidget *topPage() const;
    // The area the pages fill, above what joins them below (the transport).
    QWidget *pagesArea() const;

    bool canPop() const override;
    bool canPopRouteOf(const QWidget *view) const override;
    void maybePop() override;
    void popRouteOf(QWidget *view) override;
    bool isRouteCurrent(const QWidget *view) const override;
    bool isInRoute(const QWidget *view) const override;
    bool isCoveredByPage(const QWidget *view) const override;
    void setPopGuard(QWidget *page, PopGuard guard) override;

    void openModal(QWidget *panel, Options options) override;
    void closeModal(QWidget *panel) override;
    QSize windowSize() const override;

private:
    struct Entry {
        Route route;
        QPointer<QWidget> shown; // the page itself, or the modal layer around a dialog
        std::function<void()> onDismissRequest;
        QPointer<QWidget> focusBefore;
    };
    struct GuardEntry {
        QPointer<QWidget> owner;
        PopGuard guard;
    };

    void pushEntry(Entry entry);
    void removeAt(std::size_t index);
    std::ptrdiff_t indexOf(const QWidget *view) const;
    std::optional<PopGuard> refusingGuard() const;
    void layoutDialogs();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QWidget *m_host;
    QStackedWidget *m_pages;
    std::vector<Entry> m_routes;
    std::vector<GuardEntry> m_guards;
};
