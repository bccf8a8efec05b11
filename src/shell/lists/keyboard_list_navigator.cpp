/*
 * Shows a list or grid by building widgets near the viewport, and turns key moves into selection
 * changes, scrolling and callbacks. An index counts all items; an entry counts those in the
 * scrolling region, so with a pinned item the entry is the index less one. A move passes through
 * moved(), which refreshes the two affected views, lays out, and scrolls a frame later. Scrolling,
 * resizing, a new configuration and the end of a drag all lead to ItemArea::relayout(), the one
 * place where scrolling views are built and placed. Its slots must match the entry count, so a
 * changed count goes through resetItems() first.
 */
#include "shell/lists/keyboard_list_navigator.h"

#include "common/async/after_frame.h"
#include "shell/keyboard/key_scope.h"
#include "shell/keyboard/list_keys.h"
#include "shell/keyboard/route_stack.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHash>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Items this far beyond the viewport are built before they show; twice as far they are dropped.
constexpr int kCacheExtentPx = 250;
constexpr int kScrollStepPx = 24;
// The identity an item view was built for: the items' data may have moved on since.
constexpr char kItemIdentityProperty[] = "listItemIdentity";

// An item's height: what it asks for, never below its minimum (a row that it would otherwise
// outgrow, over the next one).
int itemHeightAt(QWidget *item, int width)
{
    // A plain widget without a layout hints a height of -1, so the floor of 1 below keeps its row
    // from being empty or negative.
    const int asked = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    return std::max({1, asked, item->minimumHeight()});
}

} // namespace

// The scrolling region: builds, places and drops the item views of the entries in and near the
// viewport, and keeps the scroll range to the estimated whole.
class KeyboardListNavigator::ItemArea final : public QAbstractScrollArea {
public:
    explicit ItemArea(KeyboardListNavigator &owner) : QAbstractScrollArea(&owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("listItems"));
        setFrameShape(QFrame::NoFrame);
        // The navigator holds the focus and its key scope handles the keys; a focused scroll area
        // would scroll on the arrows itself.
        setFocusPolicy(Qt::NoFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        verticalScrollBar()->setSingleStep(kScrollStepPx);
    }

    // Deletes the built views and sizes the slots and rows for the current configuration, which
    // must already be in place. After takeBuilt() the range is empty, so the views taken out
    // survive. Rows round up: 7 entries in 3 columns give (7 + 2) / 3 = 3. The configured row
    // extent and row spacing count only with more than one column.
    void resetItems()
    {
        for (int entry = m_builtFrom; entry < m_builtTo; ++entry)
            delete m_built[static_cast<std::size_t>(entry)];
        m_builtFrom = m_builtTo = 0;
        const Config &c = m_owner.m_config;
        const int entries = m_owner.scrollingCount();
        m_built.assign(static_cast<std::size_t>(entries), nullptr);
        const int columns = std::max(1, c.columns);
        const int rows = (entries + columns - 1) / columns;
        m_rows.reset(rows, columns > 1 ? c.rowExtent : std::nullopt, columns > 1 ? c.rowSpacing : 0);
    }

    // Null both for an entry out of range and for one not built, so a caller may pass a computed
    // entry, even -1, unchecked.
    QWidget *built(int entry) const
    {
        return entry >= 0 && entry < static_cast<int>(m_built.size()) ? m_built[static_cast<std::size_t>(entry)] : nullptr;
    }
    // A snapshot, so setConfig() can drop views while walking it. Dropped entries leave null gaps
    // inside the range, which are skipped here.
    std::vector<int> builtEntries() const
    {
        std::vector<int> entries;
        for (int entry = m_builtFrom; entry < m_builtTo; ++entry) {
            if (m_built[static_cast<std::size_t>(entry)])
                entries.push_back(entry);
        }
        return entries;
    }
    int builtCount() const { return static_cast<int>(builtEntries().size()); }
    int entryOf(const QWidget *item) const
    {
        for (int entry = m_builtFrom; entry < m_builtTo; ++entry) {
            if (m_built[static_cast<std::size_t>(entry)] == item)
                return entry;
        }
        return -1;
    }
    // Deletes the entry's view so the next layout builds it again.
    void drop(int entry)
    {
        // The built range is left as it is, with a null gap in it; relayout() narrows the range
        // later.
        if (QWidget *item = built(entry)) {
            delete item;
            m_built[static_cast<std::size_t>(entry)] = nullptr;
        }
    }
    // Takes the built views out with their entries, in entry order, for the caller to put back
    // where they now belong.
    std::vector<std::pair<int, QWidget *>> takeBuilt()
    {
        // Until they are put back or deleted, these views are still children of the viewport but
        // stand in no slot, so the caller must deal with each of them.
        std::vector<std::pair<int, QWidget *>> views;
        for (int entry = m_builtFrom; entry < m_builtTo; ++entry) {
            if (QWidget *&view = m_built[static_cast<std::size_t>(entry)]) {
                views.emplace_back(entry, view);
                view = nullptr;
            }
        }
        m_builtFrom = m_builtTo = 0;
        return views;
    }
    void putBuilt(int entry, QWidget *item)
    {
        // The slot must be empty, since a view already there would be lost to the area;
        // setConfig() checks built() before it calls this.
        m_built[static_cast<std::size_t>(entry)] = item;
        widenBuilt(entry);
    }

    int columns() const { return std::max(1, m_owner.m_config.columns); }
    // The rectangle is in content coordinates, before the scroll is subtracted. With a viewport
    // 320 wide, padding 10 on both sides, 3 columns and spacing 6, a cell is (300 - 12) / 3 = 96
    // wide, and entry 4 (row 1, column 1) starts at x = 10 + 102 = 112. The division's remainder
    // stays unused at the right.
    QRect entryRect(int entry) const
    {
        const QMargins &pad = m_owner.m_config.padding;
        const int c = columns();
        const int row = entry / c;
        const int column = entry % c;
        const int width = viewport()->width() - pad.left() - pad.right();
        const int spacing = c > 1 ? m_owner.m_config.columnSpacing : 0;
        const int cellWidth = c > 1 ? (width - (c - 1) * spacing) / c : width;
        return {pad.left() + column * (cellWidth + spacing), pad.top() + m_rows.offsetOf(row), std::max(0, cellWidth),
                m_rows.extentOf(row)};
    }
    int contentHeight() const
    {
        const QMargins &pad = m_owner.m_config.padding;
        return pad.top() + m_rows.totalExtent() + pad.bottom();
    }

    // Builds the rows near the view, measures them, then places or drops views. Measuring changes
    // the content height, which can change the range and so the scroll value, and with it which
    // rows are near; that is why the building runs in passes.
    void relayout()
    {
        // Setting the range, margins or height below can scroll or resize the area and so call
        // back here. The passes read the scroll value afresh, so the nested call can be ignored.
        if (m_inLayout)
            return;
        m_inLayout = true;
        const Config &c = m_owner.m_config;
        const int entries = static_cast<int>(m_built.size());
        const int cols = columns();
        int first = 0;
        // With no entries, last stays below first and the row loop does nothing.
        int last = -1;
        bool unbuiltBelow = false;
        for (int pass = 0; pass < 3; ++pass) {
            const int scroll = verticalScrollBar()->value();
            const int top = scroll - c.padding.top();
            int lastShown = -1;
            if (entries > 0) {
                // The top padding lies above row 0, so row offsets are measured from `top`. With
                // no padding, a scroll of 1000 and a viewport 600 high, the rows wanted run from
                // offset 750 to 1850, while those that show end at 1599.
                first = c.shrinkWrap ? 0 : m_rows.rowAt(top - kCacheExtentPx);
                last = c.shrinkWrap ? m_rows.rowCount() - 1 : m_rows.rowAt(top + viewport()->height() + kCacheExtentPx);
                lastShown = c.shrinkWrap || m_buildBelow ? last : m_rows.rowAt(top + viewport()->height() - 1);
            }
            bool measuredChanged = false;
            for (int row = first; row <= last; ++row) {
                const int begin = row * cols;
                const int end = std::min(entries, begin + cols);
                // A row below the view whose extent is known waits for an event of its own: none of
                // it shows, and placing it later moves nothing.
                if (row > lastShown && m_rows.isMeasured(row)
                    && std::any_of(m_built.begin() + begin, m_built.begin() + end, [](QWidget *w) { return w == nullptr; })) {
                    unbuiltBelow = true;
                    continue;
                }
                int rowHeight = 0;
                for (int entry = begin; entry < end; ++entry) {
                    QWidget *item = ensureBuilt(entry);
                    // The cell width does not depend on row heights, so it is already right here,
                    // before the row is measured. The tallest item sets the height of the row.
                    rowHeight = std::max(rowHeight, itemHeightAt(item, entryRect(entry).width()));
                }
                measuredChanged |= m_rows.setMeasured(row, rowHeight);
            }
            updateRange();
            // Another pass helps only if a height or the scroll value changed. The limit of three
            // ends the loop even when the heights do not settle.
            if (!measuredChanged && verticalScrollBar()->value() == scroll)
                break;
        }
        const int scroll = verticalScrollBar()->value();
        const int from = m_builtFrom;
        const int to = std::min(m_builtTo, entries);
        // The range starts again from nothing and each kept view widens it, so dropping the far
        // views also shrinks the range.
        m_builtFrom = m_builtTo = 0;
        for (int entry = from; entry < to; ++entry) {
            QWidget *item = m_built[static_cast<std::size_t>(entry)];
            if (!item)
                continue;
            const int row = entry / cols;
            // Views stay for some rows beyond the built region, so scrolling back and forth by a
            // little does not delete and rebuild them. A dragged view is neither dropped nor
            // placed, as the pointer decides where it is.
            if (item != m_owner.m_dragged && (row < first - kKeepRows() || row > last + kKeepRows())) {
                drop(entry);
                continue;
            }
            widenBuilt(entry);
            if (item != m_owner.m_dragged)
                item->setGeometry(entryRect(entry).translated(0, -scroll));
        }
        if (unbuiltBelow && !m_buildBelowQueued) {
            // One call is queued at a time, however many layouts run before it. As `this` is the
            // context, the call is discarded if the area is deleted first. m_buildBelow is raised
            // for that one layout, making it build the rows skipped here.
            m_buildBelowQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_buildBelowQueued = false;
                    m_buildBelow = true;
                    relayout();
                    m_buildBelow = false;
                },
                Qt::QueuedConnection);
        }
        if (c.shrinkWrap) {
            // A scroll area lays out its viewport only for a resize outside its own resize event:
            // a height that changes with the width is set once that event is over.
            if (m_inResize)
                QMetaObject::invokeMethod(this, [this] { setFixedHeight(contentHeight()); }, Qt::QueuedConnection);
            else
                setFixedHeight(contentHeight());
        }
        m_inLayout = false;
    }

    // Scrolls the entry's view into view: its end first, then its start.
    void ensureVisible(int entry)
    {
        // QRect::bottom() is the last pixel inside, hence the + 1. With a viewport 300 high
        // scrolled to 100, an entry at 380 that is 60 high ends at 440, past 400, so the value
        // becomes 140. For an entry taller than the viewport the second test wins and its start is
        // shown.
        const QRect rect = entryRect(entry);
        QScrollBar *bar = verticalScrollBar();
        int value = bar->value();
        const int height = viewport()->height();
        if (rect.bottom() + 1 > value + height)
            value = rect.bottom() + 1 - height;
        if (rect.top() < value)
            value = rect.top();
        bar->setValue(value);
        // An unchanged scroll value triggers no scroll, so views dropped beforehand would stay
        // missing without this call.
        relayout();
    }

    // Scrolls in proportion to the entry's place, for an entry whose view is not built: with a
    // maximum of 9000, entry 50 of 101 goes to 9000 * 50 / 100 = 4500. The product is taken in
    // long long because it can exceed an int, and a single entry would divide by zero.
    void jumpToEstimate(int entry)
    {
        QScrollBar *bar = verticalScrollBar();
        const int n = static_cast<int>(m_built.size());
        const int offset = n <= 1 ? 0 : static_cast<int>(static_cast<long long>(bar->maximum()) * entry / (n - 1));
        bar->setValue(std::clamp(offset, 0, bar->maximum()));
        relayout();
    }

    QSize sizeHint() const override { return {QAbstractScrollArea::sizeHint().width(), contentHeight()}; }

protected:
    // The distance scrolled is not needed, because relayout() places the views from the scroll
    // value itself.
    void scrollContentsBy(int, int) override { relayout(); }
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        m_inResize = true;
        relayout();
        m_inResize = false;
    }
    bool viewportEvent(QEvent *event) override
    {
        // An ignored wheel event goes on to the parent widgets, so a scroll area around this list
        // can scroll instead.
        if (event->type() == QEvent::Wheel && !m_owner.m_config.scrollable) {
            event->ignore();
            return false;
        }
        return QAbstractScrollArea::viewportEvent(event);
    }

private:
    // Counts the extra rows in units of the first row's extent: 50 px gives 500 / 50 = 10 rows,
    // while 400 px gives 1 and is raised to 2. The inner floor guards the division against a zero
    // extent.
    int kKeepRows() const { return std::max(2, 2 * kCacheExtentPx / std::max(1, m_rows.extentOf(0))); }

    QWidget *ensureBuilt(int entry)
    {
        // The slot is held by reference while the builder runs, so a builder must not call
        // setConfig(), which can reassign the slots.
        QWidget *&slot = m_built[static_cast<std::size_t>(entry)];
        if (!slot) {
            const int index = m_owner.itemOfEntry(entry);
            slot = m_owner.m_config.itemBuilder(viewport(), index, index == m_owner.selectedIndex());
            widenBuilt(entry);
            if (m_owner.m_config.itemIdentity)
                slot->setProperty(kItemIdentityProperty, m_owner.m_config.itemIdentity(index));
            // DragHandleFilter knows an item by its being a direct child of the viewport, whatever
            // parent the builder used. A child added to a visible parent stays hidden until it is
            // shown.
            slot->setParent(viewport());
            slot->show();
        }
        return slot;
    }

    void updateRange()
    {
        const Config &c = m_owner.m_config;
        QScrollBar *bar = verticalScrollBar();
        const bool scrolls = c.scrollable && !c.shrinkWrap;
        setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        // A content of 1000 in a viewport 400 high gives a range of 600. When the list does not
        // scroll, the zero range holds the scroll value at 0.
        const int range = scrolls ? std::max(0, contentHeight() - viewport()->height()) : 0;
        bar->setRange(0, range);
        bar->setPageStep(viewport()->height());
        // The bar lies over the items' right edge, as an overlay bar does, so that the items keep
        // the width their layout gave them whether the list scrolls or not.
        setViewportMargins(0, 0, range > 0 ? -bar->sizeHint().width() : 0, 0);
    }

    // Keeps every built view's entry within [m_builtFrom, m_builtTo), so that passes over the views
    // cost what is built, not what the list holds.
    void widenBuilt(int entry)
    {
        // Equal ends mean an empty range. Without this case the first view, at entry 500, would
        // give [0, 501) instead of [500, 501).
        if (m_builtFrom == m_builtTo) {
            m_builtFrom = entry;
            m_builtTo = entry + 1;
            return;
        }
        m_builtFrom = std::min(m_builtFrom, entry);
        m_builtTo = std::max(m_builtTo, entry + 1);
    }

    KeyboardListNavigator &m_owner;
    std::vector<QWidget *> m_built; // by entry of the scrolling region; null while not built
    int m_builtFrom = 0;
    int m_builtTo = 0;
    // Row offsets and extents without the padding, which entryRect() and contentHeight() add.
    LazyRowExtents m_rows;
    bool m_inLayout = false;
    // Tells relayout() that it runs inside the resize event, where the fixed height has to be set
    // later.
    bool m_inResize = false;
    bool m_buildBelow = false;
    bool m_buildBelowQueued = false;
};

// A press on a handle drags the item it belongs to, while the button is held.
class DragHandleFilter final : public QObject {
public:
    // The handle owns its filter, so the two go together.
    explicit DragHandleFilter(QWidget *handle) : QObject(handle) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *handle = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *press = static_cast<QMouseEvent *>(event);
            if (press->button() != Qt::LeftButton)
                return false;
            // The item is the handle's ancestor that sits right in a navigator's viewport.
            m_navigator = nullptr;
            QWidget *item = nullptr;
            for (QWidget *w = handle; w && w->parentWidget(); w = w->parentWidget()) {
                QWidget *viewport = w->parentWidget();
                QWidget *area = viewport->parentWidget();
                auto *navigator = area ? qobject_cast<KeyboardListNavigator *>(area->parentWidget()) : nullptr;
                // The climb ends at the first match, so a handle inside nested lists belongs to
                // the innermost one. If that list cannot be reordered, the press is passed on and
                // the outer list is not tried.
                if (navigator && navigator->m_area->viewport() == viewport) {
                    m_navigator = navigator;
                    item = w;
                    break;
                }
            }
            if (!m_navigator || !m_navigator->m_config.onReorder || m_navigator->m_config.columns > 1)
                return false;
            m_navigator->beginDrag(item, press->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseMove:
            if (!m_navigator)
                return false;
            // Qt keeps sending moves to the widget that took the press while the button is down,
            // so they arrive here even when the pointer has left the handle.
            m_navigator->dragTo(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            if (!m_navigator)
                return false;
            m_navigator->endDrag(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            m_navigator = nullptr;
            return true;
        default: return false;
        }
    }

private:
    // Becomes null by itself if the navigator is deleted between press and release.
    QPointer<KeyboardListNavigator> m_navigator;
};

KeyboardListNavigator::KeyboardListNavigator(Config config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_area(new ItemArea(*this)), m_pinnedHolder(new QWidget(this))
{
    setObjectName(QStringLiteral("keyboardListNavigator"));
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *pinnedLayout = new QVBoxLayout(m_pinnedHolder);
    pinnedLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_pinnedHolder);
    column->addWidget(m_area, m_config.shrinkWrap ? 0 : 1);
    if (m_config.shrinkWrap)
        column->addStretch(1);

    m_selection.setShape(m_config.itemCount, m_config.columns);
    // The callback is looked up in m_config at each change, so setConfig() can replace it without
    // connecting anything again.
    m_selection.setOnChanged([this](int index) {
        if (m_config.onSelectionChanged)
            m_config.onSelectionChanged(index);
    });
    m_area->resetItems();
    rebuildPinned();

    // The options are put together at each key press, so they follow the configuration of that
    // moment.
    KeyScope::on(this)->setKeyHandler([this](const KeyPress &press) {
        ListKeyOptions options;
        options.itemCount = m_config.itemCount;
        options.canOpen = static_cast<bool>(m_config.onOpen);
        options.canDelete = static_cast<bool>(m_config.onDelete);
        options.onRightArrow = m_config.onRightArrow;
        return handleListKey(press, *this, options);
    });
    // Listening to the whole application also catches focus moving into or out of a widget inside
    // an item, which sends this widget no focus event.
    connect(qApp, &QApplication::focusChanged, this, &KeyboardListNavigator::focusChanged);
}

KeyboardListNavigator::~KeyboardListNavigator()
{
    // QWidget's destructor clears the focus, which would call back into a half-destroyed navigator.
    disconnect(qApp, &QApplication::focusChanged, this, &KeyboardListNavigator::focusChanged);
}

// Drops all scrolling views if the shape changed, or the count changed without identities.
// Otherwise it takes the views out, matches them to their entries, puts them back and refreshes
// them. m_config is replaced first because the later steps read it, and relayout() at the end
// builds what is missing.
void KeyboardListNavigator::setConfig(Config config)
{
    Config old = std::move(m_config);
    m_config = std::move(config);
    const bool countChanged = m_selection.setShape(m_config.itemCount, m_config.columns);
    const bool shapeChanged = old.columns != m_config.columns || old.rowExtent != m_config.rowExtent
                              || old.rowSpacing != m_config.rowSpacing || hasPinned() != static_cast<bool>(old.pinnedItemBuilder);
    const bool byIdentity = static_cast<bool>(m_config.itemIdentity);
    // Without identities a view cannot follow its item to a new place when the count changes.
    if (shapeChanged || (countChanged && !byIdentity)) {
        m_area->resetItems();
    } else {
        // The views must be taken out before the slots are reset, which would delete them.
        const std::vector<std::pair<int, QWidget *>> views = m_area->takeBuilt();
        // Items came or went: the views that keep their identity go to where their items now are.
        if (countChanged)
            m_area->resetItems();
        // The scroll position stays, and views far from it are dropped at the next layout: a view
        // is kept only by an item that now stands near where the views stood, so only the
        // identities of those places are asked for, not every item's.
        QHash<QString, int> newEntry;
        if (byIdentity && !views.empty()) {
            const int first = views.front().first;
            const int last = views.back().first;
            // Views at entries 20 to 29 have a span of 10, so identities are asked for from entry
            // 10 to 39. A view whose item moved further away is deleted, and built again when
            // needed. If an identity occurs twice, the later entry wins.
            const int span = last - first + 1;
            const int to = std::min(scrollingCount() - 1, last + span);
            for (int entry = std::max(0, first - span); entry <= to; ++entry)
                newEntry.insert(m_config.itemIdentity(itemOfEntry(entry)), entry);
        }
        for (const auto &[entry, view] : views) {
            const QVariant identity = view->property(kItemIdentityProperty);
            // Without identities the count is unchanged here, so a view keeps its entry. A view
            // built before identities were configured carries none and gets -1. The test below
            // also deletes a second view that claims a target already filled.
            const int target = !byIdentity ? entry : identity.isValid() ? newEntry.value(identity.toString(), -1) : -1;
            if (target < 0 || m_area->built(target)) {
                delete view;
                continue;
            }
            m_area->putBuilt(target, view);
            if (byIdentity)
                view->setProperty(kItemIdentityProperty, m_config.itemIdentity(itemOfEntry(target)));
        }
        // The data, index or selected flag behind a kept view may have changed. Without an updater
        // this drops the view, and relayout() below builds it again.
        for (const int entry : m_area->builtEntries())
            refreshItem(itemOfEntry(entry));
    }
    // The views now reflect this selection, even if a smaller count clamped it, so the next move
    // refreshes the right previous item.
    m_shownSelected = selectedIndex();
    rebuildPinned();
    m_area->relayout();
    // The size hint depends on the content height, so a surrounding layout has to ask for it
    // again.
    updateGeometry();
}

QWidget *KeyboardListNavigator::itemWidget(int index) const
{
    if (hasPinned() && index == 0)
        return m_pinned;
    // With a pinned item the rest shift by one: index 5 is entry 4.
    return m_area->built(hasPinned() ? index - 1 : index);
}

int KeyboardListNavigator::builtItemCount() const
{
    return m_area->builtCount() + (m_pinned ? 1 : 0);
}

QAbstractScrollArea *KeyboardListNavigator::scrollArea() const
{
    return m_area;
}

QSize KeyboardListNavigator::sizeHint() const
{
    const int pinned = m_pinned ? m_pinnedHolder->sizeHint().height() : 0;
    return {QWidget::sizeHint().width(), pinned + m_area->sizeHint().height()};
}

void KeyboardListNavigator::select(int index)
{
    moved(m_selection.select(index));
}
void KeyboardListNavigator::moveNext()
{
    moved(m_selection.moveNext());
}
void KeyboardListNavigator::movePrevious()
{
    moved(m_selection.movePrevious());
}
void KeyboardListNavigator::moveRight()
{
    moved(m_selection.moveRight());
}
void KeyboardListNavigator::moveLeft()
{
    moved(m_selection.moveLeft());
}
void KeyboardListNavigator::moveFirst()
{
    moved(m_selection.moveFirst());
}
void KeyboardListNavigator::moveLast()
{
    moved(m_selection.moveLast());
}
void KeyboardListNavigator::moveNextPage()
{
    moved(m_selection.moveNextPage());
}
void KeyboardListNavigator::movePreviousPage()
{
    moved(m_selection.movePreviousPage());
}

// The common end of the selection moves. An empty target leaves both the views and the scroll
// position alone.
void KeyboardListNavigator::moved(std::optional<int> target)
{
    if (!target)
        return;
    // The item that showed the selection and the one that shows it now.
    const int previous = m_shownSelected;
    m_shownSelected = *target;
    if (previous < m_config.itemCount)
        refreshItem(previous);
    refreshItem(*target);
    m_area->relayout();
    // setConfig() may run before the frame is over and leave fewer items, so the index is checked
    // against the count again.
    runAfterFrame(this, [this, index = *target] {
        if (index < m_config.itemCount)
            reveal(index, true);
    });
}

void KeyboardListNavigator::refreshItem(int index)
{
    if (hasPinned() && index == 0) {
        rebuildPinned();
        return;
    }
    const int entry = hasPinned() ? index - 1 : index;
    QWidget *view = m_area->built(entry);
    if (!view)
        return;
    // The selection has already moved, so the item that lost it gets false here and the new one
    // gets true.
    const bool selected = index == selectedIndex();
    // Without an updater the view is deleted, except while it is being dragged, when the pointer
    // still moves it.
    if (m_config.updateItem)
        m_config.updateItem(view, index, selected);
    else if (view != m_dragged)
        m_area->drop(entry); // built again at the next layout
}

void KeyboardListNavigator::revealIndex(int index)
{
    if (m_config.itemCount == 0)
        return;
    // The clamp uses the count after the frame: index 100 with 10 items reveals item 9. No
    // estimate is allowed, so an item whose view is not built is left where it is.
    runAfterFrame(this, [this, index] {
        if (m_config.itemCount > 0)
            reveal(std::clamp(index, 0, m_config.itemCount - 1), false);
    });
}

// Scrolls to a built view directly. For one not built, `estimate` permits a single jump to its
// likely place, which builds the rows there; the second try runs with false, so a miss ends
// instead of repeating.
void KeyboardListNavigator::reveal(int index, bool estimate)
{
    if (hasPinned() && index == 0)
        return;
    const int entry = hasPinned() ? index - 1 : index;
    if (QWidget *view = m_area->built(entry)) {
        m_area->ensureVisible(entry);
        // The scroll areas around the list are moved too. A shrink-wrapped list has no scroll
        // range of its own, so this is what brings its item into view.
        for (QWidget *outer = parentWidget(); outer; outer = outer->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(outer))
                scroll->ensureWidgetVisible(view, 0, 0);
        }
        return;
    }
    if (!estimate)
        return;
    m_area->jumpToEstimate(entry);
    runAfterFrame(this, [this, index] {
        if (index < m_config.itemCount)
            reveal(index, false);
    });
}

void KeyboardListNavigator::openSelected()
{
    runOpenOrDelete(true);
}

void KeyboardListNavigator::deleteSelected()
{
    runOpenOrDelete(false);
}

void KeyboardListNavigator::runOpenOrDelete(bool open)
{
    // The function is copied inside, not referenced, because the action may call setConfig() and
    // replace the stored one while it runs.
    const auto run = [this, open] {
        // The configuration as it stands now: a rebuild may have changed the items.
        const std::function<void(int)> action = open ? m_config.onOpen : m_config.onDelete;
        if (!action || m_config.itemCount == 0)
            return;
        action(std::clamp(selectedIndex(), 0, m_config.itemCount - 1));
    };
    const std::function<void(int)> &action = open ? m_config.onOpen : m_config.onDelete;
    if (!action || m_config.itemCount == 0)
        return;
    if (m_config.rebuildPending && m_config.rebuildPending())
        runAfterFrame(this, run);
    else
        run();
}

void KeyboardListNavigator::rebuildPinned()
{
    // Deleting the widget also takes it out of the holder's layout. The pinned item is built anew
    // at each refresh and does not go through updateItem.
    delete m_pinned;
    m_pinned = nullptr;
    if (hasPinned()) {
        m_pinned = m_config.pinnedItemBuilder(m_pinnedHolder, selectedIndex() == 0);
        m_pinned->setParent(m_pinnedHolder);
        m_pinnedHolder->layout()->addWidget(m_pinned);
    }
    m_pinnedHolder->setVisible(m_pinned != nullptr);
}

void KeyboardListNavigator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_autofocused || !m_config.autofocusWhenCurrent)
        return;
    // Set before the route is checked, so only the first show with autofocus configured can take
    // the focus; later shows leave it where it is.
    m_autofocused = true;
    if (!m_config.routes || m_config.routes->isRouteCurrent(this))
        setFocus(Qt::OtherFocusReason);
}

void KeyboardListNavigator::focusChanged()
{
    QWidget *focus = QApplication::focusWidget();
    const bool hasFocus = focus != nullptr && (focus == this || isAncestorOf(focus));
    // Focus moving between widgets inside the list changes nothing here and emits no signal.
    if (hasFocus == m_listHasFocus)
        return;
    m_listHasFocus = hasFocus;
    emit listFocusChanged(hasFocus);
}

void KeyboardListNavigator::makeDragHandle(QWidget *handle)
{
    // The navigator is looked up at the press, so a handle can be prepared before its item is
    // placed in a list.
    handle->installEventFilter(new DragHandleFilter(handle));
    handle->setCursor(Qt::OpenHandCursor);
}

void KeyboardListNavigator::beginDrag(QWidget *item, QPoint globalPosition)
{
    m_dragFrom = m_area->entryOf(item);
    if (m_dragFrom < 0)
        return;
    m_dragged = item;
    // Remembers how far below the item's top it was grabbed: a press at 230 on an item starting at
    // 200 gives 30. dragTo() subtracts this, so the item does not jump to the pointer.
    m_dragGrabY = globalPosition.y() - item->mapToGlobal(QPoint(0, 0)).y();
    item->raise();
}

void KeyboardListNavigator::dragTo(QPoint globalPosition)
{
    // Nothing is dragged if beginDrag() found no entry, or if the view has been deleted since,
    // which clears the QPointer.
    if (!m_dragged)
        return;
    const int y = m_area->viewport()->mapFromGlobal(globalPosition).y() - m_dragGrabY;
    m_dragged->move(m_dragged->x(), y);
}

void KeyboardListNavigator::endDrag(QPoint globalPosition)
{
    if (!m_dragged)
        return;
    dragTo(globalPosition);
    // Adding the scroll value turns the viewport position into the content coordinates of
    // entryRect(). With a scroll of 100, the item at 150 and a height of 40, the centre is 270;
    // with rows of 50 and no padding that is entry 5, the first to end beyond it. A centre below
    // them all falls to the last entry.
    const int centre = m_area->verticalScrollBar()->value() + m_dragged->y() + m_dragged->height() / 2;
    int to = m_dragFrom;
    for (int entry = 0; entry < scrollingCount(); ++entry) {
        const QRect rect = m_area->entryRect(entry);
        if (centre < rect.bottom() + 1 || entry == scrollingCount() - 1) {
            to = entry;
            break;
        }
    }
    // The drag state is cleared before the callback, since onReorder may call setConfig(), whose
    // layout would otherwise still pass over the dragged view.
    const int from = m_dragFrom;
    m_dragged.clear();
    m_dragFrom = -1;
    if (from != to && m_config.onReorder)
        m_config.onReorder(itemOfEntry(from), itemOfEntry(to));
    // Puts the view back on its row when it was dropped where it started.
    m_area->relayout();
}
