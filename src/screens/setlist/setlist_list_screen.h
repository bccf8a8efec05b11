#pragma once

#include "common/async/life_guard.h"
#include "common/async/owned_task.h"
#include "common/async/task.h"
#include "common/observable/subscription.h"
#include "data/repository/watched.h"
#include "records/setlist.h"
#include "records/song_summary.h"
#include "screen_models/setlist/setlist_list_model.h"
#include "screens/library/library_browser.h"
#include "screens/setlist/setlist_screen_services.h"
#include "shell/menu/command.h"
#include "shell/menu_widgets/band_chip.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

class LibraryBrowserScaffold;
class LibraryTileGrid;
class QStackedWidget;

// The Setlists tab: the band's setlists in the library frame, as artwork tiles or rows, each with
// its first song's art, its name, its song count and a dot while it changed since the user last
// opened it. From here setlists are created, renamed, duplicated, deleted (with undo), sorted,
// filtered and opened in the setlist detail. Every write's failure is logged and shown naming the
// setlist; answers that arrive after the page closed are dropped.
class SetlistListScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr auto kScreenName = "Setlists";

    struct Tab {
        int index = 1;
        std::function<void(int)> select;
        std::optional<BandChipData> chip;
    };

    SetlistListScreen(SetlistScreenServices services, QString bandId, Tab tab, QWidget *parent = nullptr);
    ~SetlistListScreen() override;

    LifeToken lifeToken() const { return m_life.token(); }
    LibraryBrowserScaffold &scaffold() const { return *m_scaffold; }
    // The setlists listed now, in list order.
    const std::vector<Setlist> &visibleSetlists() const { return m_visible; }
    const SetlistListModel &model() const { return m_model; }
    const std::vector<Command> &commands() const { return m_commands; }

private:
    bool mayEdit() const { return m_services.mayEditSetlists(); }
    std::vector<Command> buildCommands();
    void registerHelp();
    QWidget *buildBody(QWidget *parent, LibraryBrowser &browser);
    void rebuild();
    void showEmptyPanel(bool noMatch);
    QWidget *buildItem(QWidget *parent, int index, bool highlighted, std::optional<int> tileWidth);
    void fillActionsMenu(QMenu &menu, const Setlist &setlist);
    void showActionsMenuAt(const Setlist &setlist, QPoint globalPosition);
    const Setlist *highlighted() const;

    void cycleSort();
    void createSetlist();
    void renameHighlighted();
    void duplicateHighlighted();
    void deleteHighlighted();
    void showHighlightedActionsMenu();
    void openDetail(const Setlist &setlist);

    OwnedTask<> create();
    OwnedTask<> duplicate(Setlist source);
    OwnedTask<> rename(Setlist setlist);
    OwnedTask<> confirmAndDelete(Setlist setlist);
    OwnedTask<> openDetailAndReload(Setlist setlist);
    OwnedTask<> loadReadState();
    // Creates the setlist and opens it; a limit's or another failure's text is shown.
    OwnedTask<> tryCreate(QString name, std::vector<SetlistEntry> entries, QString failureVerb);
    OwnedTask<std::optional<QString>> promptForName(QString title, QString initial, QString confirmLabel, bool selectAll);

    SetlistScreenServices m_services;
    QString m_bandId;
    Tab m_tab;
    SetlistListModel m_model;
    std::vector<Setlist> m_visible;
    std::vector<Command> m_commands;
    LibraryBrowserHost m_host;
    LibraryBrowserScaffold *m_scaffold = nullptr;
    LibraryBrowser *m_browser = nullptr;
    QStackedWidget *m_body = nullptr;
    LibraryTileGrid *m_grid = nullptr;
    QPointer<QWidget> m_emptyPanel;
    std::optional<bool> m_emptyPanelIsNoMatch;
    std::optional<bool> m_emptyPanelMayEdit;
    WatchedPtr<std::vector<Setlist>> m_setlistsStream;
    WatchedPtr<std::vector<SongSummary>> m_songsStream;
    Subscription m_setlistsWatch;
    Subscription m_songsWatch;
    Subscription m_scopeWatch;
    LifeGuard m_life;
};
