#pragma once

#include "common/async/life_guard.h"
#include "common/async/owned_task.h"
#include "common/async/task.h"
#include "common/observable/subscription.h"
#include "data/trash/trash_watch.h"
#include "screens/library/library_page_services.h"
#include "shell/home/band_scope.h"
#include "shell/menu/command.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class LibraryBrowser;
class LibraryBrowserScaffold;
class LibraryTileGrid;
class QVBoxLayout;

// "Recently Deleted": the band's trashed songs and setlists, newest first, each with its age and
// the days left before it goes, dimmed. An item comes back at a click or Enter and goes for good
// at Delete, after a confirmation, once its deletion has reached a cloud band.
class TrashScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultRetentionDays = 90;
    static constexpr double kItemOpacity = 0.6;

    TrashScreen(LibraryPageServices services, QString bandId, QWidget *parent = nullptr);
    ~TrashScreen() override;

    LifeToken lifeToken() const { return m_life.token(); }

    LibraryBrowserScaffold &scaffold() const { return *m_scaffold; }
    LibraryTileGrid &grid() const { return *m_grid; }
    const std::vector<TrashedItem> &visibleItems() const { return m_visible; }
    int retentionDays() const { return m_retentionDays; }
    // "trashEmpty", "trashNoMatches" or "trashGrid".
    QString bodyName() const;

    OwnedTask<> restore(TrashedItem item);
    OwnedTask<> confirmAndPurge(TrashedItem item);

private:
    BandScope rights() const;
    bool mayChange(const TrashedItem &item) const;
    void registerHelp();
    QWidget *buildBody(QWidget *parent, LibraryBrowser &browser);
    void refresh();
    // The grid of the visible items, or the panel that says there are none.
    void showBody();
    QWidget *tile(QWidget *parent, int index, bool highlighted, int width);
    QWidget *row(QWidget *parent, int index, bool highlighted);
    QWidget *art(const TrashedItem &item, int size, int cornerRadius);
    std::vector<QWidget *> buttons(const TrashedItem &item);
    const TrashedItem *highlighted() const;
    OwnedTask<> loadRetention();

    LibraryPageServices m_services;
    QString m_bandId;
    int m_retentionDays = kDefaultRetentionDays;
    std::vector<TrashedItem> m_items;
    std::vector<TrashedItem> m_visible;
    std::vector<Command> m_commands;
    LibraryBrowserScaffold *m_scaffold = nullptr;
    LibraryBrowser *m_browser = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    LibraryTileGrid *m_grid = nullptr;
    QPointer<QWidget> m_empty;
    WatchedPtr<std::vector<TrashedItem>> m_trashStream;
    Subscription m_trash;
    LifeGuard m_life;
};
