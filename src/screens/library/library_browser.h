#pragma once

#include "shell/lists/keyboard_list_navigator.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

class AdaptiveSearchField;
class QWidget;

// What the library frame offers the page below it: the search query to filter with, the page's
// list navigator (the list's focus owner) and the empty panel that holds the focus while nothing
// is listed. The host page mounts its navigator and empty panel here and keeps this reference.
class LibraryBrowser final : public QObject {
    Q_OBJECT
public:
    explicit LibraryBrowser(AdaptiveSearchField &search, QObject *parent = nullptr) : QObject(parent), m_search(search) {}

    // The search text, trimmed and lower-cased.
    const QString &query() const { return m_query; }
    AdaptiveSearchField &searchField() const { return m_search; }

    KeyboardListNavigator *navigator() const { return m_navigator; }
    void setNavigator(KeyboardListNavigator *navigator) { m_navigator = navigator; }
    QWidget *emptyState() const { return m_emptyState; }
    void setEmptyState(QWidget *emptyState) { m_emptyState = emptyState; }

    // The item at the navigator's highlighted index, or none without a navigator or past the items.
    template<typename Items>
    const typename Items::value_type *highlighted(const Items &items) const
    {
        const std::optional<int> index = highlightedIndex();
        return index && *index < static_cast<int>(items.size()) ? &items[*index] : nullptr;
    }
    std::optional<int> highlightedIndex() const;

    // Highlights the index after the current frame, while the navigator still exists.
    void highlightAfterFrame(int index);

    // Sets the query from the search text; true when it changed.
    bool takeSearchText(const QString &text);

signals:
    void queryChanged(const QString &query);

private:
    AdaptiveSearchField &m_search;
    QString m_query;
    QPointer<KeyboardListNavigator> m_navigator;
    QPointer<QWidget> m_emptyState;
};

// The host page's pending selection: an item it just created, highlighted as soon as the list
// shows it (and scrolled into view); it stays pending while the item is not listed.
class LibraryBrowserHost {
public:
    std::optional<QString> pendingSelectId;

    // Called with the visible items each time the host lists them.
    template<typename Items, typename IdOf>
    void selectPendingItem(const Items &items, LibraryBrowser &browser, IdOf idOf)
    {
        if (!pendingSelectId)
            return;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (idOf(items[i]) == *pendingSelectId) {
                pendingSelectId.reset();
                browser.highlightAfterFrame(static_cast<int>(i));
                return;
            }
        }
    }
};
