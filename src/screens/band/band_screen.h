#pragma once

#include "common/async/life_guard.h"
#include "common/async/owned_task.h"
#include "common/observable/stream.h"
#include "common/observable/subscription.h"
#include "data/repository/watched.h"
#include "records/band.h"
#include "records/membership.h"
#include "screen_models/band/band_action_runner.h"
#include "screen_models/band/band_hub_commands.h"
#include "screen_models/band/band_hub_view.h"
#include "screens/band/seams/band_screen_host.h"
#include "screens/band/seams/band_screen_services.h"
#include "shell/menu/command.h"
#include "sync/account/auth_user.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class AppTopBar;
class BandDetailPane;
class BandListPane;
class QStackedWidget;
class QVBoxLayout;
class RemoteMemberStore;
class StartOtherBandNudgeRow;

// The Rodo Dad: every band on this device in a list, the selected band's detail beside it (or,
// under 900 px, in its place), and the account strip above. Built anew each time it opens, with
// the join code it was opened for, if any. The flows its commands and views run are the flows'
// (BandFlows); this screen keeps what they read: the bands, the selection, the layout and the
// runner of band and account actions.
class BandScreen final : public QWidget, public BandScreenHost {
    Q_OBJECT
public:
    static constexpr int kListPaneWidthPx = 320;

    BandScreen(BandScreenServices services, std::optional<QString> initialJoinCode, QWidget *parent = nullptr);
    ~BandScreen() override;

    LifeToken lifeToken() const { return m_life.token(); }

    // BandScreenHost
    QWidget *page() override { return this; }
    BandActionRunner &runner() override { return m_runner; }
    MessageBarHost &messages() override;
    const std::vector<Band> &bands() const override { return m_bands; }
    std::optional<Band> selectedBand() const override;
    const std::vector<Membership> &memberships() const override { return m_memberships; }
    bool isMemberDevice() const override;
    bool membershipLost(const Band &band) const override;
    std::shared_ptr<RemoteMemberStore> memberStore() override { return m_memberStore; }
    QString lastDisplayName() const override { return m_lastDisplayName; }
    void setLastDisplayName(const QString &name) override { m_lastDisplayName = name; }
    void restoreListFocus() override;
    void revealInvite() override;
    QWidget *shareButton() override;
    void stopReferenceAudio() override;
    void closeToHome() override;
    void forceRecomputeNudgeEligibility() override;
    void refresh() override;

    // The commands, built anew on each call: the menu asks each time it opens.
    std::vector<Command> commands();
    bool isWide() const { return m_wide; }
    bool narrowDetailOpen() const { return m_narrowDetailOpen; }
    bool nudgeShown() const;
    BandListPane *listPane() const { return m_listPane; }
    BandDetailPane *detailPane() const { return m_detailPane; }
    AppTopBar *topBar() const { return m_topBar; }
    BandFlows &flows() { return *m_flows; }

    // A tap on band row `row`: selects it; switches on a second tap within 300 ms (wide) or at once (narrow).
    void onRowTap(int row);
    void openNarrowDetail();
    void closeNarrowDetail();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Construction and layout.
    QWidget *buildTopBar();
    QWidget *buildBody();
    void registerShortcuts();
    void bodyResized(int width);
    void applyLayout(const BandHubLayout &layout);
    void rebuildTopBar();

    // Reactions to the library and the account.
    void listen();
    OwnedTask<> bootstrapFromCloud();
    void bandsArrived(const std::vector<Band> &bands);
    void membershipsArrived(const std::vector<Membership> &memberships);
    void watchSelectedMemberships();
    void userArrived(const std::optional<AuthUser> &user);
    void activeBandChanged();
    void ensureMemberStore();
    void syncListSelectionToSelectedBand();
    // The first-run tour's start-or-join stop: the list shows its rows once; Done closes the hub.
    void revealTourStopOnce();
    // What a refresh shows, as the hub's view decides it.
    void showList(const BandHubFacts &facts);
    void showDetail(const Band &band, const BandHubView &view);
    void finishTourFromBandHub();

    // The nudge to start another band.
    OwnedTask<> loadNudgeDismissed();
    void dismissNudge();
    void maybeRecomputeNudgeEligibility();
    OwnedTask<> recomputeNudgeEligibility(QString uid, std::vector<Band> bands, QString key);
    void setNudgeEligible(bool eligible);

    // Actions of the views.
    void invite();
    void showManageMenu();
    void switchToRow(int row);
    void selectRow(int row);
    BandCommandFacts commandFacts() const;
    BandRights rightsOf(const Band &band) const;
    BandSyncFlags flagsOf(const Band &band) const;
    BandHubFacts hubFacts() const;
    std::optional<QString> activeBandId() const;
    std::optional<QString> uid() const;
    bool busy() const;

    BandScreenServices m_services;
    BandActionRunner m_runner;
    std::unique_ptr<BandFlows> m_flows;
    std::optional<QString> m_initialJoinCode;

    std::vector<Band> m_bands;
    bool m_bandsLoaded = false;
    std::vector<Membership> m_memberships;
    std::optional<AuthUser> m_user;
    std::optional<QString> m_selectedBandId;
    bool m_wide = true;
    bool m_narrowDetailOpen = false;
    bool m_initialSelectionDone = false;
    bool m_tourStopShown = false;
    BandRowTaps m_taps;
    std::shared_ptr<RemoteMemberStore> m_memberStore;
    QString m_lastDisplayName;

    bool m_nudgeDismissed = false;
    bool m_nudgeEligible = false;
    std::optional<QString> m_nudgeKey;
    bool m_reclaimNudgeFocus = false;

    WatchedPtr<std::vector<Band>> m_bandsStream;
    Subscription m_bandsWatch;
    WatchedPtr<std::vector<Membership>> m_membershipsStream;
    std::optional<QString> m_membershipsBandId;
    Subscription m_membershipsWatch;
    StreamSubscription m_authWatch;
    std::vector<Subscription> m_watches;

    AppTopBar *m_topBar = nullptr;
    // Whether the bar leads with the narrow detail's own back (to the list) rather than the route's.
    bool m_topBarForDetail = false;
    QVBoxLayout *m_column = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_hub = nullptr;
    QWidget *m_bandless = nullptr;
    QWidget *m_strip = nullptr;
    QWidget *m_stripDivider = nullptr;
    BandListPane *m_listPane = nullptr;
    QWidget *m_paneDivider = nullptr;
    BandDetailPane *m_detailPane = nullptr;
    StartOtherBandNudgeRow *m_nudge = nullptr;
    LifeGuard m_life;
};
