#pragma once

#include "common/async/life_guard.h"
#include "common/async/owned_task.h"
#include "common/async/task.h"
#include "common/observable/subscription.h"
#include "data/repository/watched.h"
#include "records/setlist.h"
#include "screens/setlist/setlist_screen_services.h"
#include "shell/menu/command.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class KeyboardListNavigator;
class QStackedWidget;
class SetlistDetailModel;
class SetlistSaves;

// One setlist of the band as its ordered entries, songs and named breaks: add songs, insert breaks,
// move and remove entries, give an entry its own key, capo or tempo, print the set as a stage sheet,
// open an entry in the chart view with the set as its play context, and perform the set on the stage.
// Edits are written back 300 ms after the last one (at once when the page closes); entries another
// member stores meanwhile appear while no edit of this page is waiting.
class SetlistDetailScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr auto kScreenName = "Setlist Detail";
    static constexpr int kFocusClaimFrames = 3;

    // `saves` counts the page's writes, which may run on after it closed; none: not watched.
    SetlistDetailScreen(SetlistScreenServices services, Setlist setlist, std::shared_ptr<SetlistSaves> saves = nullptr,
                        QWidget *parent = nullptr);
    ~SetlistDetailScreen() override;

    LifeToken lifeToken() const { return m_life.token(); }

    const SetlistDetailModel &model() const { return *m_model; }
    KeyboardListNavigator *list() const { return m_list; }
    const std::vector<Command> &commands() const { return m_commands; }
    // The highlighted entry, or 0 without a list.
    int selected() const;

    void perform();
    void addSongs();
    void insertBreak();
    void editOverrideForSelected();
    void moveHighlighted(int delta);
    void printSetlist();
    void openEntryAt(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool mayEdit() const { return m_services.mayEditSetlists(); }
    bool highlightedIsSong() const;
    std::vector<Command> buildCommands();
    void registerShortcuts();
    QWidget *buildTopBar();
    QWidget *buildBody();
    void rebuild();
    void showEmptyPanel();
    QWidget *buildRow(QWidget *parent, int index, bool highlighted);
    QString rowIdentity(int index) const;
    int indexOfRow(const QString &rowKey) const;
    void highlightAfterFrame(int index);
    void claimFocusOverFrames(int frames);
    void removeAt(int index);
    void reorder(int from, int to);

    OwnedTask<> openEntry(int index);
    OwnedTask<> performSet();
    OwnedTask<> pickSongs();
    OwnedTask<> askBreakLabel();
    OwnedTask<> editOverride(QString rowKey);

    SetlistScreenServices m_services;
    std::unique_ptr<SetlistDetailModel> m_model;
    std::vector<Command> m_commands;
    QStackedWidget *m_body = nullptr;
    KeyboardListNavigator *m_list = nullptr;
    QPointer<QWidget> m_emptyPanel;
    bool m_emptyPanelMayEdit = false;
    WatchedPtr<std::vector<SongSummary>> m_songsStream;
    WatchedPtr<std::vector<Setlist>> m_setlistsStream;
    Subscription m_songsWatch;
    Subscription m_setlistsWatch;
    Subscription m_scopeWatch;
    LifeGuard m_life;
};
