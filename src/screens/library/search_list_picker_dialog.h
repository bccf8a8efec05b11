#pragma once

#include "common/observable/subscription.h"
#include "data/repository/watched.h"
#include "shell/keyboard/key_combination.h"
#include "shell/lists/keyboard_list_navigator.h"

#include <QFrame>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

class AdaptiveSearchField;
class AppKeyFilter;
class Clock;
class ModalLayerHost;
class QKeyEvent;
class QVBoxLayout;
class RouteStack;

// Where a picker opens and takes its keys: the window's dialog layers and routes, the app's key filter.
struct PickerHost {
    ModalLayerHost &dialogs;
    const RouteStack &routes;
    AppKeyFilter &keys;
    Clock &clock;
};

// A key as a picker's own key handler sees it.
struct PickerKey {
    KeyPress press;
    bool searchHasFocus = false;
    bool listHasFocus = false;
    std::optional<int> highlightedIndex;
};

// The panel of a search-list picker, whatever its items: the title, an always expanded search
// field, the body (an optional header over the list, or the empty panel instead of the list) and
// the dialog's buttons. While it lives its key handler sits on the app's key filter and acts only
// while its route is current, on key-down and repeat: the picker's own keys first, then, from the
// search field, the list keys, which also move the focus to the list. Ctrl+A never selects the
// search text. Its width is the given width, never wider than the window less 24 px.
class SearchListPickerPanel final : public QFrame {
    Q_OBJECT
public:
    struct Options {
        QString title;
        QString searchHint;
        int searchFieldWidth = 460;
        int dialogWidth = 460;
        int listHeight = 460;
        std::function<bool(const PickerKey &key)> onKey; // none: no keys of its own
        std::function<void()> onCancel;                  // Esc
    };

    PickerHost host() const { return m_host; }

    SearchListPickerPanel(Options options, PickerHost host, QWidget *parent = nullptr);
    ~SearchListPickerPanel() override;

    // The search text, trimmed and lower-cased.
    const QString &query() const { return m_query; }
    AdaptiveSearchField &searchField() const { return *m_search; }
    KeyboardListNavigator &list() const { return *m_list; }
    QWidget *header() const { return m_header; }
    QWidget *emptyPanel() const { return m_empty; }

    // Replaces the header (none: no header), and shows the list, or the empty panel in its place.
    void setBody(QWidget *header, QWidget *emptyPanel);
    void setActions(QWidget *actions);

signals:
    void queryChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    bool onKey(const QKeyEvent &event);
    void fitWindow();

    Options m_options;
    PickerHost m_host;
    QString m_query;
    AdaptiveSearchField *m_search;
    QVBoxLayout *m_body;
    KeyboardListNavigator *m_list;
    QPointer<QWidget> m_header;
    QPointer<QWidget> m_empty;
    QPointer<QWidget> m_actions;
    bool m_focusedOnce = false;
    Subscription m_keyHandler;
};

// A picker over a stream of items of one type: the caller gives the filter, the header, the empty
// panel and the list's configuration, each from the items; the dialog rebuilds them when the items
// or the query change, or when the caller asks. It lives as long as its panel.
template<typename T>
class SearchListPickerDialog final : public QObject {
public:
    struct Args {
        WatchedPtr<std::vector<T>> items;
        std::function<std::vector<T>(const std::vector<T> &items, const QString &query)> filter;
        std::function<QWidget *(const std::vector<T> &allItems, const std::vector<T> &visibleItems)> headerBuilder;
        std::function<QWidget *(const std::vector<T> &allItems)> emptyBuilder;
        std::function<KeyboardListNavigator::Config(const std::vector<T> &visibleItems)> listBuilder;
    };

    SearchListPickerDialog(SearchListPickerPanel &panel, Args args) : QObject(&panel), m_panel(panel), m_args(std::move(args))
    {
        connect(&panel, &SearchListPickerPanel::queryChanged, this, [this] { rebuild(); });
    }

    // Builds the body and follows the items; the builders may reach this dialog from here on.
    void start()
    {
        rebuild(); // no items before the stream's first value
        m_items = m_args.items->subscribe([this](const std::vector<T> &items) {
            m_all = items;
            rebuild();
        });
    }

    const std::vector<T> &allItems() const { return m_all; }
    const std::vector<T> &visibleItems() const { return m_visible; }
    // The visible item at the list's highlight, or none.
    const T *highlighted() const { return at(m_panel.list().selectedIndex()); }
    const T *at(std::optional<int> index) const
    {
        return index && *index >= 0 && *index < static_cast<int>(m_visible.size()) ? &m_visible[*index] : nullptr;
    }

    void rebuild()
    {
        m_visible = m_args.filter(m_all, m_panel.query());
        QWidget *header = m_args.headerBuilder ? m_args.headerBuilder(m_all, m_visible) : nullptr;
        QWidget *empty = m_visible.empty() ? m_args.emptyBuilder(m_all) : nullptr;
        m_panel.list().setConfig(m_args.listBuilder(m_visible));
        m_panel.setBody(header, empty);
    }

private:
    SearchListPickerPanel &m_panel;
    Args m_args;
    std::vector<T> m_all;
    std::vector<T> m_visible;
    Subscription m_items;
};
