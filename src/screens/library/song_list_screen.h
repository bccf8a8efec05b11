#pragma once

#include "common/async/life_guard.h"
#include "common/async/owned_task.h"
#include "common/async/task.h"
#include "common/observable/subscription.h"
#include "data/repository/watched.h"
#include "records/song_summary.h"
#include "screen_models/library/song_list_model.h"
#include "screens/library/library_browser.h"
#include "screens/library/library_menus.h"
#include "screens/library/library_page_services.h"
#include "screens/library/tiles/library_tile_grid.h"
#include "shell/home/band_scope.h"
#include "shell/menu/command.h"
#include "shell/menu_widgets/band_chip.h"

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class LibraryBrowserScaffold;
class LibraryTileGrid;
class QVBoxLayout;

// The Songs tab: the band's live songs as tiles or rows, filtered by the frame's search at every
// keystroke and sorted by Title, Artist or Recent (F3). From it a song opens in the chart view with
// the visible order to step through; songs are created, imported, exported, put on a setlist and
// deleted with undo; an empty local band offers the sample songs.
class SongListScreen final : public QWidget {
    Q_OBJECT
public:
    struct Band {
        QString id;
        QString name;
        bool serverBacked = false;
        std::optional<BandChipData> chip;
    };
    struct Tabs {
        int index = 0;
        std::function<void(int)> select;
    };

    SongListScreen(LibraryPageServices services, Band band, Tabs tabs, QWidget *parent = nullptr);
    ~SongListScreen() override;

    LifeToken lifeToken() const { return m_life.token(); }

    LibraryBrowserScaffold &scaffold() const { return *m_scaffold; }
    LibraryTileGrid &grid() const { return *m_grid; }
    const VisibleSongs &visibleSongs() const { return m_visible; }
    const std::vector<Command> &commands() const { return m_commands; }
    // The body shown now, by its object name ("songsLoading", "songsWelcome", "songsEmpty",
    // "songsNoMatches", "songsGrid").
    QString bodyName() const;

    OwnedTask<> exportAll();
    OwnedTask<> exploreSampleSongs();
    OwnedTask<> addSongToSetlist(SongSummary song);
    OwnedTask<> openChart(int index);

private:
    // Where the song stands in the shown list now, or -1: a view kept across a filter or a
    // change of the list may stand elsewhere than where it was built.
    int visibleIndexOf(const QString &songId) const;
    BandScope rights() const;
    std::vector<Command> buildCommands();
    void registerHelp();
    QWidget *buildBody(QWidget *parent, LibraryBrowser &browser);
    void refresh();
    void showBody(QWidget *body);
    void warmArtwork();
    void watchDeletedCount();
    void markFirstRun();
    LibraryTileGrid::Args gridArgs();
    QWidget *tile(QWidget *parent, int index, bool highlighted, int width);
    QWidget *row(QWidget *parent, int index, bool highlighted);
    std::vector<LibraryTileMenuEntry> songMenu(const SongSummary &song);
    const SongSummary *highlighted() const;
    void cycleSort();
    void addSong(bool openFilePicker);
    void deleteHighlighted();
    OwnedTask<> confirmAndDelete(SongSummary song);
    void showHighlightedActions();
    void playHighlighted(bool secondary);
    void showPageMessage(const QString &text);

    LibraryPageServices m_services;
    Band m_band;
    Tabs m_tabs;
    SongListModel m_model;
    SongListModel::SongList m_songs; // none until the first value
    SongListModel::SongList m_warmed;
    QSet<QString> m_pdfIds;
    QSet<QString> m_localAudioIds;
    std::optional<qint64> m_deletedCount;
    VisibleSongs m_visible;
    LibraryBrowserHost m_host;
    bool m_firstRunMarked = false;
    std::vector<Command> m_commands;
    LibraryBrowserScaffold *m_scaffold = nullptr;
    LibraryBrowser *m_browser = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    LibraryTileGrid *m_grid = nullptr;
    QPointer<QWidget> m_otherBody;
    WatchedPtr<std::vector<SongSummary>> m_songsStream;
    WatchedPtr<qint64> m_deletedCountStream;
    WatchedPtr<QSet<QString>> m_pdfIdsStream;
    WatchedPtr<QSet<QString>> m_localAudioIdsStream;
    std::vector<Subscription> m_subscriptions;
    LifeGuard m_life;
};
