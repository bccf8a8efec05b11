#pragma once

#include "common/observable/subscription.h"
#include "screens/library/library_header.h"
#include "shell/menu/screen_shortcuts.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class AdaptiveSearchField;
class AppKeyFilter;
class Clock;
class LibraryArtSizeController;
class LibraryBrowser;
class MessageBarHost;
class QKeyEvent;
struct UpdateNotices;

// The frame of the library pages: the header above the page's own list, the search text the list
// filters by, and the keys that make the library keyboard-first. Four hardware-key handlers, in
// this order, act while the global menu is closed, the page's route is current and its tab active:
// with the search field focused the arrows, Home, End and the page keys move the list's highlight
// and Enter and Delete open and delete the highlighted item; Space plays the highlighted song (Shift
// its next source); typing on the list filters it while the focus stays there; + and - step the art
// size. Esc clears the search, then focuses the list, then leaves a pushed page.
class LibraryBrowserScaffold final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title; // the screen name of the page's keys and menu
        std::function<std::vector<GlobalMenuItem>()> menuItems;
        QString searchHint;
        QString addTooltip;
        QString addKeys;
        std::function<void()> onAdd;
        std::optional<QString> sortLabel;
        QString sortTooltip;
        QString sortKeys;
        std::function<void()> onCycleSort;
        std::optional<int> tabIndex;
        std::function<void(int)> onSelectTab;
        std::optional<BandChipData> bandChip;
        std::function<void()> onPlayHighlighted;
        std::function<void()> onPlayHighlightedSecondary;
        std::optional<QString> backTitle;
        // Intent actions of the page, set after the frame's own Esc and focus-search actions.
        std::vector<std::pair<IntentKind, Action>> actions;
        // Builds the list area once; the host keeps the browser and refilters on its query changes.
        std::function<QWidget *(QWidget *parent, LibraryBrowser &browser)> bodyBuilder;
    };
    struct Services {
        AppKeyFilter &keys;
        ScreenShortcuts::Services shortcuts;
        MessageBarHost &messages;
        Clock &clock;
        LibraryArtSizeController *artSize = nullptr; // the app's; none: no art-size keys or row
        UpdateNotices *updates = nullptr;
    };

    LibraryBrowserScaffold(Options options, Services services, QWidget *parent = nullptr);
    ~LibraryBrowserScaffold() override;

    LibraryBrowser &browser() const { return *m_browser; }
    LibraryHeader &header() const { return *m_header; }
    AdaptiveSearchField &searchField() const { return *m_search; }
    // The sort button's label and tooltip after the host's order changed.
    void setSort(const std::optional<QString> &label, const QString &tooltip);
    // The tab switcher is hidden, as the header last reported it.
    bool tabSwitcherHidden() const { return m_tabSwitcherHidden; }
    // The global-menu rows of the page, as the menu shows them now.
    std::vector<GlobalMenuItem> menuItems() const;
    // Gives the focus to the list, else the empty panel, else the search field.
    void restoreDefaultFocus();

protected:
    // The frame takes no keys of its own: the focus given to the page goes on to its list.
    void focusInEvent(QFocusEvent *event) override;

private:
    bool isReceivingKeys() const;
    bool searchHasFocus() const;
    bool listOrEmptyHasFocus() const;
    int windowWidth() const;
    void handleEscape();
    void stepArtSize(bool up) const;
    bool interceptListNavigationKeys(const QKeyEvent &event);
    bool interceptSpaceBar(const QKeyEvent &event);
    bool interceptTypeToFilter(const QKeyEvent &event);
    bool interceptArtSizeKeys(const QKeyEvent &event);

    Options m_options;
    Services m_services;
    AdaptiveSearchField *m_search;
    LibraryBrowser *m_browser;
    LibraryHeader *m_header;
    bool m_tabSwitcherHidden = false;
    Subscription m_keyHandler;
};
