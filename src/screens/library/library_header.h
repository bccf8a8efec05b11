#pragma once

#include "screen_models/library/library_header_layout.h"
#include "shell/menu_widgets/band_chip.h"

#include <QWidget>
#include <functional>
#include <optional>

class AdaptiveSearchField;
class Clock;
class ElidedLabel;
class GlobalMenuController;
class IconButton;
class MessageBarHost;
class QAbstractButton;
class QLabel;
class RouteStack;
class TabSwitcher;
class UpdateIndicatorIcon;
struct UpdateNotices;

// The library pages' top bar, 44 high, left to right: the caption inset, the back button and its
// title, the band chip, the tab switcher, the search field, the window-drag area, the add and sort
// buttons (wide layout only), the update indicator, the menu button and the window controls. Which
// of them show, and how wide the search field is, follow the header's width (libraryHeaderLayout);
// after each layout it tells its owner whether the tab switcher is hidden.
class LibraryHeader final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<QString> backTitle;
        std::optional<BandChipData> bandChip;
        std::optional<int> tabIndex;
        std::function<void(int)> onSelectTab;
        QString addTooltip;
        QString addKeys;
        std::function<void()> onAdd;
        std::optional<QString> sortLabel;
        QString sortTooltip;
        QString sortKeys;
        std::function<void()> onCycleSort;
        std::function<void(bool hidden)> onTabSwitcherHiddenChanged;
    };
    struct Services {
        Clock &clock;
        RouteStack &routes;
        MessageBarHost *messages = nullptr;
        GlobalMenuController *menu = nullptr;
        UpdateNotices *updates = nullptr;
    };

    static constexpr int kHeightPx = 44;
    static constexpr int kBackTitlePx = 15;
    static constexpr int kBackTitleMaxWidthPx = 160;
    static constexpr int kSortLabelPx = 12;

    LibraryHeader(Options options, AdaptiveSearchField *search, Services services, QWidget *parent = nullptr);

    // The sort button's label and tooltip after the order changed.
    void setSort(const std::optional<QString> &label, const QString &tooltip);
    const LibraryHeaderLayout &currentLayout() const { return m_layout; }

    QAbstractButton *backButton() const;
    ElidedLabel *backTitle() const { return m_backTitle; }
    BandChip *bandChip() const { return m_bandChip; }
    TabSwitcher *tabSwitcher() const { return m_tabs; }
    IconButton *addButton() const { return m_add; }
    QAbstractButton *sortButton() const { return m_sort; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();

    Options m_options;
    Services m_services;
    AdaptiveSearchField *m_search;
    QWidget *m_back = nullptr;
    ElidedLabel *m_backTitle = nullptr;
    BandChip *m_bandChip = nullptr;
    TabSwitcher *m_tabs = nullptr;
    IconButton *m_add = nullptr;
    QAbstractButton *m_sort = nullptr;
    QLabel *m_sortLabel = nullptr;
    UpdateIndicatorIcon *m_update = nullptr;
    LibraryHeaderLayout m_layout;
    std::optional<bool> m_reportedHidden;
};
