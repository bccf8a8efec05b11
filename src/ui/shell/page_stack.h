#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QStackedWidget;
class ModalLayer;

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
// the page they were opened from. The stack owns the widgets it is given.
class PageStack : public QObject {
    Q_OBJECT
public:
    // The host is the widget the pages fill and the dialog layers cover.
    explicit PageStack(QWidget *host);

    void push(Route route);
    // Pops the top route unless it refuses, or it is the home page; true when it went.
    bool pop();
    // Removes the top route whatever it says (a dialog that closed itself).
    void remove(QWidget *widget);

    const Route *top() const;
    bool isCurrent(const QWidget *widget) const;
    int size() const { return static_cast<int>(m_routes.size()); }

signals:
    void topChanged();

private:
    void removeAt(std::size_t index);
    void layoutDialogs();
    bool eventFilter(QObject *watched, QEvent *event) override;

    struct Entry {
        Route route;
        QPointer<QWidget> shown; // the page itself, or the modal layer around a dialog
    };
    QWidget *m_host;
    QStackedWidget *m_pages;
    std::vector<Entry> m_routes;
};
