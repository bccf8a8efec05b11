#pragma once

#include "common/async/task.h"
#include "data/repository/watched.h"
#include "records/band.h"
#include "shell/home/active_band_choice.h"
#include "shell/home/app_tab_shell.h"
#include "shell/home/home_gate.h"
#include "sync/active_band_engines.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ActiveSyncController;
class AppKeyFilter;
class ModalLayerHost;
class RouteStack;
class SyncNowController;
struct MenuServices;
struct UpdateNotices;

// The home page of the navigator: a progress page while the first-run gate decides and seeds
// (with the welcome over it on a first run), then the tab shell of the active band inside the
// reveal gate (laid out under the progress page while the library warms). A new active band gets a new tab shell; a library without bands gets "My Band".
class AppHomePage final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        HomeGate::Services gate;
        AppKeyFilter &keys;
        const RouteStack &routes;
        MenuServices *menu = nullptr;
        // The band's start-up maintenance, run when its tab shell is first shown.
        std::function<Task<>(QString bandId)> startupMaintenance;
        // The band's trash page and whether its trash holds anything, for the menu's trash item.
        std::function<void(QWidget *context, QString bandId)> openTrash;
        std::function<WatchedPtr<bool>(QString bandId)> watchTrashHasItems;
        // The update checks, started by each tab shell; the minimum-version gate closes sync.
        UpdateNotices *updates = nullptr;
        // Where the first-run welcome is shown; none: a first run has no welcome.
        ModalLayerHost *modals = nullptr;
        // Where the active cloud band's sync-now and sync hooks go; without them no band syncs.
        SyncNowController *syncNow = nullptr;
        ActiveSyncController *activeSync = nullptr;
        // None offline: then no band syncs either.
        BandSyncEnginesFactory engineFactory = {};
        // The pages of a band's tabs; none: empty tabs.
        std::function<QWidget *(const TabPageContext &)> buildTabPage;
        // Pushes the song editor for a new song of the band, importing the file; none: files
        // handed over by links stay pending.
        std::function<void(const QString &bandId, const QUrl &file)> importFile;
    };

    explicit AppHomePage(Services services, QWidget *parent = nullptr);
    ~AppHomePage() override;

    HomeGate &gate() { return m_gate; }
    // The tab shell showing, or none.
    AppTabShell *tabShell() const { return m_shell; }
    // Whether the shown band may sync: a cloud band while this version is not below the minimum.
    bool syncAllowed() const { return m_syncAllowed; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    HomeGate::Services gateServices() const;
    void rebuild();
    void showBand(const Band &band);
    // Once the library is revealed: a pending join code opens the Rodo Dad, which takes it; a
    // pending file opens the editor of the band shown.
    void runLinkChecks();

    Services m_services;
    HomeGate m_gate;
    PlaceholderBand m_placeholder;
    QWidget *m_library;
    QWidget *m_progress;
    QPointer<AppTabShell> m_shell;
    std::optional<std::vector<Band>> m_bands;
    bool m_tourUpgradeChecked = false;
    bool m_welcomeMarkedDone = false;
    bool m_revealKeysGiven = false;
    bool m_syncAllowed = false;
    WatchedPtr<std::vector<Band>> m_bandsStream;
    // The engines of the band shown; they go before the page's other parts.
    std::unique_ptr<ActiveBandEngines> m_bandEngines;
};
