#pragma once

#include "shell/keyboard/list_navigation.h"
#include "shell/keyboard/list_selection.h"
#include "shell/lists/lazy_row_extents.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QAbstractScrollArea;
class RouteStack;

// The one view of every keyboard-walked list and grid: it owns the selection (a position), turns
// arrows, Home, End, the page keys, Enter and Delete into moves and the caller's open and delete
// actions, builds only the items in and near the viewport (a list, a reorderable list or a grid;
// rows of known extent below the viewport an event later), and scrolls the selection into view. It knows nothing of the items but their indices.
//
// The navigator itself is the list's focus owner: its key handler sits on the dispatcher's path,
// so the keys it passes on (Ctrl+Up, Ctrl+Down, Ctrl+Enter) reach the screen's keys.
class KeyboardListNavigator final : public QWidget, public ListNavigation {
    Q_OBJECT
public:
    using ItemBuilder = std::function<QWidget *(QWidget *parent, int index, bool selected)>;
    using ItemUpdater = std::function<void(QWidget *item, int index, bool selected)>;

    struct Config {
        int itemCount = 0;
        ItemBuilder itemBuilder;
        // Refreshes a built item in place when its index or selected flag changes; without it the
        // item is built again.
        ItemUpdater updateItem;
        std::function<void(int index)> onOpen;
        std::function<void(int index)> onDelete;
        std::function<void(int index)> onSelectionChanged;
        // Makes a one-column list reorderable by the handles its items bring (makeDragHandle);
        // `to` is the index the item ends at.
        std::function<void(int from, int to)> onReorder;
        // An item's identity (none: its index); an item keeps its widget across a reorder.
        std::function<QString(int index)> itemIdentity;
        std::function<void(int index)> onRightArrow; // replaces the Right move
        bool autofocusWhenCurrent = false;
        const RouteStack *routes = nullptr; // whose current route takes the autofocus; none = always
        int columns = 1;
        std::optional<int> rowExtent; // a grid row's height
        int columnSpacing = 0;
        int rowSpacing = 0;
        QMargins padding;
        bool shrinkWrap = false; // as tall as the items, every item built
        bool scrollable = true;
        // Item 0 drawn above the scrolling region, never scrolling.
        std::function<QWidget *(QWidget *parent, bool selected)> pinnedItemBuilder;
        // Whether the screen above is about to rebuild the items: open and delete then wait a frame.
        std::function<bool()> rebuildPending;
    };

    explicit KeyboardListNavigator(Config config, QWidget *parent = nullptr);
    ~KeyboardListNavigator() override;

    // The screen rebuilt the list: a new count keeps the selection's position (clamped) and builds
    // every item afresh; the same count keeps the built items (moved by identity) and refreshes them.
    // With identities, a built view follows its item to where it now stands near the built views,
    // whatever the count; only the identities of those places are asked for.
    void setConfig(Config config);
    const Config &config() const { return m_config; }

    int selectedIndex() const override { return m_selection.selected(); }
    void select(int index) override;
    void moveNext() override;
    void movePrevious() override;
    void moveRight() override;
    void moveLeft() override;
    void moveFirst() override;
    void moveLast() override;
    void moveNextPage() override;
    void movePreviousPage() override;
    void revealIndex(int index) override;
    void openSelected() override;
    void deleteSelected() override;

    // The built view of an item, or none while it lies outside the built region.
    QWidget *itemWidget(int index) const;
    int builtItemCount() const;
    QAbstractScrollArea *scrollArea() const;
    bool listHasFocus() const { return m_listHasFocus; }

    // Lets a press on `handle`, inside an item of a reorderable list, drag that item.
    static void makeDragHandle(QWidget *handle);

    QSize sizeHint() const override;

signals:
    void listFocusChanged(bool hasFocus);

protected:
    void showEvent(QShowEvent *event) override;

private:
    class ItemArea;
    friend class ItemArea;
    friend class DragHandleFilter;

    bool hasPinned() const { return m_config.pinnedItemBuilder && m_config.itemCount >= 1; }
    int scrollingCount() const { return hasPinned() ? m_config.itemCount - 1 : m_config.itemCount; }
    int itemOfEntry(int entry) const { return hasPinned() ? entry + 1 : entry; }
    void moved(std::optional<int> target);
    void reveal(int index, bool estimate);
    void runOpenOrDelete(bool open);
    void refreshItem(int index);
    void rebuildPinned();
    void dropAllItems();
    void focusChanged();
    void beginDrag(QWidget *item, QPoint globalPosition);
    void dragTo(QPoint globalPosition);
    void endDrag(QPoint globalPosition);

    Config m_config;
    ListSelection m_selection;
    ItemArea *m_area;
    QWidget *m_pinnedHolder;
    QWidget *m_pinned = nullptr;
    int m_shownSelected = 0; // the selected index the built items were last told
    bool m_listHasFocus = false;
    bool m_autofocused = false;
    QPointer<QWidget> m_dragged;
    int m_dragFrom = -1;
    int m_dragGrabY = 0;
};
