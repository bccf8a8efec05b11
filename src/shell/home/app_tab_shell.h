#pragma once

#include "common/async/task.h"
#include "common/observable/subscription.h"
#include "data/repository/watched.h"
#include "shell/home/tab_page_context.h"
#include "shell/menu/trash_menu_state.h"

#include <QString>
#include <QWidget>
#include <functional>

struct MenuServices;
struct UpdateNotices;

class AppKeyFilter;
class QKeyEvent;
class QStackedWidget;
class RouteStack;

// The two tabs of the active band (Songs, Setlists), both kept alive, one shown. Ctrl+Tab switches
// tabs and Ctrl+B opens the Rodo Dad, from the hardware keyboard, while this page is the current
// route and the global menu is closed. The first time it is shown it starts the band's start-up
// maintenance and the update and minimum-version checks. While it lives, the global menu's trash item opens this band's trash and shows
// while that trash holds anything.
class AppTabShell final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        AppKeyFilter &keys;
        const RouteStack &routes;
        MenuServices *menu = nullptr;
        std::function<Task<>()> startupMaintenance; // run once, not awaited
        // The band's "Recently Deleted" page and the watch of whether its trash holds anything;
        // the menu's trash item joins only with both.
        TrashMenuState::Opener openTrash;
        std::function<WatchedPtr<bool>()> watchTrashHasItems;
        // The update and minimum-version checks, started when first shown; none: no checks.
        UpdateNotices *updates = nullptr;
        // The run seeded the first-run tour: no update dialog in it.
        bool suppressUpdatePrompt = false;
        // Builds the page of a tab; none, or no page: the tab keeps its empty view.
        std::function<QWidget *(const TabPageContext &)> buildTabPage;
        bool serverBacked = false; // the band lives in the cloud
    };

    AppTabShell(QString bandId, QString bandName, Services services, QWidget *parent = nullptr);
    ~AppTabShell() override;

    const QString &bandId() const { return m_bandId; }
    int selectedTab() const;
    // Shows tab 0 (Songs) or 1 (Setlists).
    void select(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool onCtrlTab(const QKeyEvent &event);
    bool onCtrlB(const QKeyEvent &event);
    bool mayTakeKeys() const;

    QString m_bandId;
    Services m_services;
    QStackedWidget *m_tabs;
    bool m_firstShown = false;
    Subscription m_ctrlTab;
    Subscription m_ctrlB;
    // Kept as long as its subscription: a watch nobody holds delivers nothing.
    WatchedPtr<bool> m_trashWatch;
    Subscription m_trashHasItems;
};
