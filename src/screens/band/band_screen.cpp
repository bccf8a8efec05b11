/*
 * Draws the band hub and keeps it in step with the library, the account and the sync state.
 * Streams and observables write what they bring into a few members or are read afresh, and then
 * nearly all of them call refresh, which gathers the facts, derives a view from them and hands new
 * arguments to the list and detail panes. Taps, keys and menu commands go the other way: they
 * change the selection or the narrow detail here, or start a flow in m_flows. The selected band is
 * worked out on demand from the ordered bands, the chosen id and the active band's id, so m_bands
 * must be set before anything asks for it.
 */
#include "screens/band/band_screen.h"

#include "band/band_manager.h"
#include "band_rules/edit_rights.h"
#include "band_rules/remote_member_store.h"
#include "common/async/after_frame.h"
#include "common/async/fire_and_forget.h"
#include "common/clock.h"
#include "data/repository/band_repository.h"
#include "data/repository/band_sync_eligibility.h"
#include "data/repository/membership_repository.h"
#include "data/repository/repositories.h"
#include "screens/band/band_detail_pane.h"
#include "screens/band/band_invite_section.h"
#include "screens/band/band_list_pane.h"
#include "screens/band/band_rows.h"
#include "screens/band/flows/session_band_flows.h"
#include "screens/band/seams/band_hub_keys.h"
#include "settings/band_state.h"
#include "shell/desktop/external_links.h"
#include "shell/keyboard/app_shortcut_registry.h"
#include "shell/keyboard/key_scope.h"
#include "shell/keyboard/keys_label.h"
#include "shell/keyboard/message_bar_host.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/menu/menu_services.h"
#include "shell/menu_widgets/global_menu_button.h"
#include "shell/root/app_top_bar.h"
#include "shell/root/page_stack.h"
#include "shell/tour/model/first_run_coach_tour.h"
#include "shell/widgets/library_empty_state.h"
#include "shell/widgets/progress_spinner.h"
#include "shell/widgets/top_nav_back_button.h"
#include "signin/cloud_launch_guard.h"
#include "sync/account/auth_service.h"
#include "sync/sync_now_controller.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kLoadingSpinnerPx = 28;

QFrame *divider(Qt::Orientation orientation, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

} // namespace

// The order matters: the top bar and the body both ask m_flows for content, so the flows come
// first, and the widgets exist before listen subscribes to the sources that update them. The
// closing refresh draws the first state without waiting for a change.
BandScreen::BandScreen(BandScreenServices services, std::optional<QString> initialJoinCode, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)),
      m_runner([this](const QString &text) {
          // Hiding the current message first lets the new text take its place at once.
          m_services.messages.hideCurrent();
          m_services.messages.showMessage(text);
      }),
      m_initialJoinCode(std::move(initialJoinCode))
{
    setObjectName(QStringLiteral("bandScreen"));
    setFocusPolicy(Qt::StrongFocus);
    m_flows = m_services.flows ? m_services.flows(m_services, *this) : std::make_unique<SessionBandFlows>(m_services, *this);
    // This subscription is made before the body exists; refresh returns early while m_body is
    // null.
    m_runner.busyChanges().subscribe(this, [this](const bool &) { refresh(); });
    // Read directly so that uid() has an answer before the first event of the auth stream arrives.
    m_user = m_services.auth.currentUser();

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(buildTopBar());
    m_column->addWidget(buildBody(), 1);

    ScreenShortcuts::Options options;
    options.screenName = kBandHubName;
    // The items are built when the menu asks for them, so they follow the selection and the
    // account at that moment.
    options.menuItems = [this] { return toMenuItems(commands(), this); };
    options.restoreFocus = [this] { restoreListFocus(); };
    // Esc cancels a sign-in or a pending e-mail code first, then closes the narrow detail.
    options.actions.set(IntentKind::Cancel, Action::run(
                                                [this] {
                                                    if (m_flows->cancelsSignIn())
                                                        m_flows->cancelSignIn();
                                                    else
                                                        closeNarrowDetail();
                                                },
                                                [this] { return m_flows->cancelsSignIn() || (m_narrowDetailOpen && !m_wide); }));
    new ScreenShortcuts(this, std::move(options), m_services.shortcuts);

    listen();
    registerShortcuts();
    m_flows->opened();
    refresh();
}

// Takes the screen apart in the reverse of its dependencies: first the sources that could call
// back into refresh, then the widgets whose callbacks use the flows, and the flows last.
BandScreen::~BandScreen()
{
    m_life.end();
    m_services.shortcuts.registry.unregisterScreen(kBandHubName, this);
    // Assigning an empty subscription drops the auth watch, so userArrived can't run while the
    // members it uses are being torn down.
    m_authWatch = StreamSubscription();
    m_bandsWatch.release();
    m_membershipsWatch.release();
    m_watches.clear();
    // The views go before the flows and the member store they call.
    delete m_body;
    m_flows.reset();
}

MessageBarHost &BandScreen::messages()
{
    return m_services.messages;
}

// ---- construction and layout ----

QWidget *BandScreen::buildTopBar()
{
    AppTopBar::Options options;
    options.routes = &m_services.shortcuts.routes;
    options.messages = &m_services.messages;
    // The bar is built from the same layout function as the rest of the hub, so its title and its
    // back button agree with the panes. Only the detail-only layout gets the back button.
    const BandHubLayout layout = bandHubLayout(m_wide, m_narrowDetailOpen, nudgeShown(), m_flows->signInNews(), selectedBand());
    if (layout.detailOnly)
        options.leading = new TopNavBackButton(m_services.shortcuts.routes, &m_services.messages, [this] { closeNarrowDetail(); });
    // Remembers which kind of bar this is; applyLayout compares against it to tell a new title
    // from a rebuild.
    m_topBarForDetail = layout.detailOnly;
    m_topBar = new AppTopBar(layout.title, options, this);
    m_topBar->setObjectName(QStringLiteral("bandScreenTopBar"));
    if (options.leading != nullptr)
        ShortcutTooltip::attach(options.leading, QStringLiteral("Back to bands"), QStringLiteral("Esc or Left"));
    if (m_services.shortcuts.menu != nullptr)
        m_topBar->trailing()->addWidget(new GlobalMenuButton(m_services.shortcuts.menu->controller, m_topBar));
    return m_topBar;
}

void BandScreen::rebuildTopBar()
{
    // buildTopBar overwrites m_topBar, so the old pointer has to be kept here first.
    QWidget *old = m_topBar;
    // The layout hands back the item that held the old bar; it is ours to free.
    delete m_column->replaceWidget(old, buildTopBar());
    // Later: a resize while the screen is being shown rebuilds it, and Qt is still walking the
    // screen's children, the old bar among them; or the old bar's own back button closed the detail.
    old->hide();
    old->deleteLater();
}

// Builds the three pages once; later refreshes only pass new arguments and switch pages. Each page
// is inserted at the number of its BandHubPage value and refresh selects it by the same cast, so
// the order of insertion here and the order of the enum must stay the same.
QWidget *BandScreen::buildBody()
{
    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("bandScreenBody"));
    // The width that decides between wide and narrow is the body's own, so its resize events are
    // watched rather than the screen's.
    m_body->installEventFilter(this);

    auto *loading = new QWidget(m_body);
    auto *loadingBox = new QVBoxLayout(loading);
    auto *spinner = new ProgressSpinner(m_services.clock, kLoadingSpinnerPx, 3, loading);
    loadingBox->addWidget(spinner, 0, Qt::AlignCenter);
    loading->setFocusPolicy(Qt::StrongFocus);
    loading->setAccessibleName(kBandHubName);
    m_body->insertWidget(static_cast<int>(BandHubPage::loading), loading);

    LibraryEmptyState::Args empty;
    empty.icon = LucideGlyph::users;
    empty.title = QStringLiteral("No bands on this device");
    empty.shortcuts = {{keysLabelOf(bandHubKeys::newBand()), QStringLiteral("Start a new band")},
                       {keysLabelOf(bandHubKeys::joinBand()), QStringLiteral("Join a band with a code")}};
    empty.onAction = [this] {
        // refresh never passes new arguments to this page, so the busy state is checked at the
        // moment of the action.
        if (!busy())
            m_flows->newBand(this);
    };
    empty.actionTooltip = QStringLiteral("Start a new band");
    empty.actionKeys = keysLabelOf(bandHubKeys::newBand());
    empty.routes = &m_services.shortcuts.routes;
    m_bandless = new LibraryEmptyState(std::move(empty), m_body);
    m_bandless->setObjectName(QStringLiteral("bandlessView"));
    m_body->insertWidget(static_cast<int>(BandHubPage::bandless), m_bandless);

    m_hub = new QWidget(m_body);
    m_hub->setObjectName(QStringLiteral("bandHub"));
    auto *hub = new QVBoxLayout(m_hub);
    hub->setContentsMargins(0, 0, 0, 0);
    hub->setSpacing(0);
    m_strip = m_flows->accountStrip(m_hub);
    // The flows may have no account strip to give. Then the divider isn't made either, and
    // applyLayout tests m_strip before it touches the two.
    if (m_strip != nullptr) {
        hub->addWidget(m_strip);
        m_stripDivider = divider(Qt::Horizontal, m_hub);
        hub->addWidget(m_stripDivider);
    }
    auto *panes = new QHBoxLayout();
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    m_listPane = new BandListPane({m_services.repositories, m_services.clock, m_services.art}, m_hub);
    panes->addWidget(m_listPane);
    m_paneDivider = divider(Qt::Vertical, m_hub);
    panes->addWidget(m_paneDivider);
    m_detailPane = new BandDetailPane({m_services.repositories, m_services.clock, m_services.art}, m_hub);
    // The stretch of 1 gives the detail the width that the list leaves over.
    panes->addWidget(m_detailPane, 1);
    hub->addLayout(panes, 1);
    // Starts without an action; each refresh that shows the hub sets or clears it according to the
    // view.
    m_nudge = new StartOtherBandNudgeRow({}, [this] { dismissNudge(); }, m_hub);
    hub->addWidget(m_nudge);
    m_body->insertWidget(static_cast<int>(BandHubPage::hub), m_hub);

    // The narrow detail: Left closes it, Enter switches to its band.
    KeyScope::on(m_detailPane)->setKeyHandler([this](const KeyPress &press) {
        // In the wide layout, or with the detail closed, these keys are not taken here: false
        // reports the press as unhandled.
        if (!m_narrowDetailOpen || m_wide)
            return false;
        const KeyCombination &keys = press.combination;
        if (keys == KeyCombination::plain(Qt::Key_Left)) {
            closeNarrowDetail();
            return true;
        }
        // Qt reports the main Enter key and the keypad's as two keys, so both are compared. The
        // press counts as handled even when no band is selected.
        if (keys == KeyCombination::plain(Qt::Key_Return) || keys == KeyCombination::plain(Qt::Key_Enter)) {
            if (const std::optional<Band> band = selectedBand())
                m_flows->switchTo(this, *band);
            return true;
        }
        return false;
    });
    // Without a focus policy for the keyboard the pane would be out of reach of Tab;
    // openNarrowDetail also moves the focus here.
    m_detailPane->setFocusPolicy(Qt::StrongFocus);
    m_detailPane->setAccessibleName(QStringLiteral("Rodo Dad detail"));
    return m_body;
}

bool BandScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_body && event->type() == QEvent::Resize)
        bodyResized(m_body->width());
    // The resize is only observed, not consumed, so the body still lays out its pages.
    return QWidget::eventFilter(watched, event);
}

// Switches between wide and narrow for a new body width. It runs for the body's resizes and on
// each show, and a width on the same side of the limit causes no refresh. The shortcuts are
// registered again one frame later, when the new layout is in place.
void BandScreen::bodyResized(int width)
{
    const bool wide = isWideBandHub(width);
    if (wide != m_wide) {
        m_wide = wide;
        refresh();
        runAfterFrame(this, [this] { registerShortcuts(); });
    }
    // A narrow detail left open is meaningless once both panes fit. If the flag stayed set, going
    // back to narrow would open the detail again without a tap.
    if (m_wide && m_narrowDetailOpen) {
        runAfterFrame(this, [this] {
            // The width may have changed again before the frame ended. Narrow to wide and back to
            // narrow within one frame leaves m_wide false here, so the detail stays open.
            if (!m_wide || !m_narrowDetailOpen)
                return;
            m_narrowDetailOpen = false;
            refresh();
            restoreListFocus();
        });
    }
}

void BandScreen::applyLayout(const BandHubLayout &layout)
{
    if (m_strip != nullptr) {
        m_strip->setVisible(layout.stripShown);
        m_stripDivider->setVisible(layout.stripShown);
    }
    m_listPane->setVisible(layout.listShown);
    if (layout.listFixedWidth)
        m_listPane->setFixedWidth(kListPaneWidthPx);
    else {
        // setFixedWidth sets both the minimum and the maximum, so both must be reset before the
        // list can stretch again.
        m_listPane->setMinimumWidth(0);
        m_listPane->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    m_paneDivider->setVisible(layout.paneDividerShown);
    m_detailPane->setVisible(layout.detailShown);
    m_nudge->setVisible(layout.nudgeShown);
    // The back button can only be given when a bar is built, so a change into or out of the
    // detail-only layout needs a new bar; otherwise a new title is enough.
    if (m_topBarForDetail != layout.detailOnly)
        rebuildTopBar();
    else
        m_topBar->setTitle(layout.title);
}

// ---- reactions to the library and the account ----

void BandScreen::listen()
{
    fireAndForget(loadNudgeDismissed(), QStringLiteral("Rodo Dad nudge"));
    m_services.activeBand.changes().subscribe(this, [this](const std::optional<QString> &) { activeBandChanged(); });
    // The ids that changed are ignored: refresh reads the flags again through flagsOf, so one
    // handler serves all three sets.
    const auto flagsChanged = [this](const QStringList &) { refresh(); };
    m_services.unsyncedBands.changes().subscribe(this, flagsChanged);
    m_services.bandManager.carryOverFailures().changes().subscribe(this, flagsChanged);
    m_services.syncFailedBands.changes().subscribe(this, flagsChanged);
    m_services.syncNow.handler().subscribe(this, [this](SyncNowTarget *const &) { refresh(); });
    if (m_services.belowMinimumVersion != nullptr)
        m_services.belowMinimumVersion->subscribe(this, [this](const bool &) { refresh(); });
    // The guard is asked once, as the screen opens. Its later changes only refresh the screen
    // through the watch below.
    if (m_services.cloudLaunchGuard.state() != CloudGuardState::paused)
        fireAndForget(bootstrapFromCloud(), QStringLiteral("Rodo Dad bootstrap"));
    m_watches.push_back(m_services.cloudLaunchGuard.subscribe([this](const CloudGuardState &) { refresh(); }));
    if (m_services.tour != nullptr)
        connect(m_services.tour, &FirstRunCoachTour::changed, this, [this] {
            // A refresh is what leads to revealTourStopOnce, so once the stop has been revealed
            // the tour's changes need none.
            if (!m_tourStopShown)
                refresh();
        });

    m_authWatch = m_services.auth.authStateChanges().listen({[this](const std::optional<AuthUser> &user) { userArrived(user); }, {}, {}});
    m_bandsStream = m_services.repositories.bands().watchAll();
    m_bandsWatch = m_bandsStream->subscribe([this](const std::vector<Band> &bands) { bandsArrived(bands); });

    if (m_initialJoinCode) {
        // Waits for a frame so that the flow starts after the constructor has finished.
        runAfterFrame(this, [this] { m_flows->joinFromLink(this, *m_initialJoinCode); });
    }
}

// Recomputes the nudge's eligibility only after the bootstrap has completed, since it can change
// which bands there are.
OwnedTask<> BandScreen::bootstrapFromCloud()
{
    Task<> bootstrap = m_services.bandManager.bootstrapFromCloud();
    co_await bootstrap;
    forceRecomputeNudgeEligibility();
}

void BandScreen::userArrived(const std::optional<AuthUser> &user)
{
    // Stored before the calls below because refresh reads the uid and the guest state from this
    // copy.
    m_user = user;
    m_flows->userChanged(user);
    maybeRecomputeNudgeEligibility();
    refresh();
}

void BandScreen::bandsArrived(const std::vector<Band> &bands)
{
    // Set even for an empty list: this is how the hub tells bands that haven't loaded yet from a
    // device without bands.
    m_bandsLoaded = true;
    m_bands = orderBandsForHub(bands, activeBandId());
    maybeRecomputeNudgeEligibility();
    m_flows->bandsChanged();
    // Must come before refresh, which passes the member store's pointer to the detail pane.
    ensureMemberStore();
    watchSelectedMemberships();
    refresh();
    // Only the first arrival that yields a selected band moves the list's selection; later updates
    // leave it where the user put it.
    if (!m_initialSelectionDone && selectedBand()) {
        m_initialSelectionDone = true;
        syncListSelectionToSelectedBand();
    }
}

void BandScreen::activeBandChanged()
{
    // A change of the active band also moves the selection to it, even if another band was being
    // looked at. The bands are then ordered again around the new active id.
    m_selectedBandId = activeBandId();
    m_bands = orderBandsForHub(m_bands, activeBandId());
    watchSelectedMemberships();
    refresh();
    syncListSelectionToSelectedBand();
}

// Makes the member store at most once, the first time a server-backed band is selected. With local
// bands only, or without a factory, m_memberStore stays null and the detail pane is given a null
// pointer.
void BandScreen::ensureMemberStore()
{
    const std::optional<Band> band = selectedBand();
    if (m_memberStore || !band || !isServerBacked(*band) || !m_services.memberStoreFactory)
        return;
    m_memberStore = m_services.memberStoreFactory();
}

// Keeps one membership watch, for the selected band. Going from band A to A does nothing, from A
// to B replaces the watch, and from A to no selection releases it and leaves the list empty.
void BandScreen::watchSelectedMemberships()
{
    const std::optional<Band> band = selectedBand();
    const std::optional<QString> bandId = band ? std::optional(band->id()) : std::nullopt;
    if (bandId == m_membershipsBandId)
        return;
    m_membershipsBandId = bandId;
    m_membershipsWatch.release();
    // Cleared at once, because rightsOf and hubFacts would otherwise judge the new band by the old
    // band's members until the new stream delivers.
    m_memberships.clear();
    if (!bandId)
        return;
    m_membershipsStream = m_services.repositories.memberships().watchAll(*bandId);
    m_membershipsWatch = m_membershipsStream->subscribe([this](const std::vector<Membership> &memberships) { membershipsArrived(memberships); });
}

void BandScreen::membershipsArrived(const std::vector<Membership> &memberships)
{
    m_memberships = memberships;
    // An absent or empty name doesn't overwrite the last one found, so a band without a name for
    // this user leaves the earlier name in place.
    if (const std::optional<QString> name = prefillDisplayName(memberships, uid()); name && !name->isEmpty())
        m_lastDisplayName = *name;
    refresh();
}

// Makes the list highlight the selected band. It waits a frame and then looks the band up by id,
// since the order may have changed meanwhile. With bands A, B, C and C selected, index 2 is
// chosen, unless the list is already there.
void BandScreen::syncListSelectionToSelectedBand()
{
    runAfterFrame(this, [this] {
        const std::optional<Band> band = selectedBand();
        if (!band)
            return;
        for (std::size_t i = 0; i < m_bands.size(); ++i)
            if (m_bands[i].id() == band->id() && m_listPane->list()->selectedIndex() != static_cast<int>(i))
                m_listPane->list()->select(static_cast<int>(i));
    });
}

// The single way from state to widgets. Facts are gathered anew each time, so callers change their
// members first and then call this. Calling it again without a change is harmless to the state,
// apart from the one-time tour reveal.
void BandScreen::refresh()
{
    if (m_body == nullptr)
        return;
    const BandHubFacts facts = hubFacts();
    const BandHubView view = bandHubView(facts);
    // The other pages need no band, so the panes are left with their last arguments. Below this
    // point facts.selected is dereferenced, which relies on bandHubView choosing the hub page only
    // when a band is selected.
    if (view.page != BandHubPage::hub) {
        m_body->setCurrentIndex(static_cast<int>(view.page));
        return;
    }
    showList(facts);
    showDetail(*facts.selected, view);
    // An empty function takes the nudge's action away while the view doesn't allow a start.
    m_nudge->setStartAction(view.nudgeStarts ? [this] { m_flows->newBand(this); } : std::function<void()>());
    m_body->setCurrentIndex(static_cast<int>(view.page));
    applyLayout(view.layout);
}

void BandScreen::showList(const BandHubFacts &facts)
{
    BandListPane::Args list;
    list.bands = m_bands;
    list.activeBandId = facts.activeBandId;
    list.wide = facts.wide;
    list.busy = facts.busy;
    list.uid = uid();
    // The flags are looked up when the list asks, not copied into the arguments.
    list.unsynced = [this](const Band &b) { return flagsOf(b).unsynced; };
    list.accessLost = [this](const Band &b) { return flagsOf(b).accessLost; };
    list.lastSyncFailed = [this](const Band &b) { return flagsOf(b).lastSyncFailed; };
    list.onRowTap = [this](int row) { onRowTap(row); };
    list.onOpenDetail = [this](int row) {
        // Selecting first makes the detail open on the tapped row's band rather than the previous
        // one.
        selectRow(row);
        openNarrowDetail();
    };
    list.onSwitch = [this](int row) { switchToRow(row); };
    list.onSelectBand = [this](int row) {
        const QString id = m_bands.at(static_cast<std::size_t>(row)).id();
        // Ends here when the list reports the band that is already selected, for example after
        // syncListSelectionToSelectedBand, so a selection set by the screen doesn't cause another
        // refresh.
        if (selectedBand() && selectedBand()->id() == id)
            return;
        m_selectedBandId = id;
        ensureMemberStore();
        watchSelectedMemberships();
        refresh();
    };
    list.onNewBand = [this] { m_flows->newBand(this); };
    list.onJoin = [this] { m_flows->joinBand(this, QString()); };
    list.routes = &m_services.shortcuts.routes;
    list.tour = m_services.tour;
    list.onTourDone = [this] { finishTourFromBandHub(); };
    m_listPane->setArgs(std::move(list));
    revealTourStopOnce();
}

// Fills the detail pane for one band. The callbacks that name a band hold their own copy, so they
// act on the band that was drawn even if the selection moves on; onInvite instead asks for the
// selected band when it is pressed.
void BandScreen::showDetail(const Band &b, const BandHubView &view)
{
    BandDetailPane::Args detail{view.detail, b};
    if (view.showsSyncStatus)
        detail.syncStatus = &m_services.syncStatus;
    detail.uid = uid();
    // The pane only borrows the store, which is why the destructor deletes the views before the
    // store goes.
    detail.memberStore = m_memberStore.get();
    detail.webHost = m_services.webHost;
    detail.onSwitch = [this, b] { m_flows->switchTo(this, b); };
    detail.onRename = [this, b] { m_flows->renameBand(this, b); };
    detail.onReSync = [this, b] { m_flows->reSync(b); };
    detail.onDeleteOrLeave = [this, b] { m_flows->deleteOrLeaveBand(this, b); };
    detail.onInvite = [this] { invite(); };
    detail.onUseOnOtherDevices = [this, b] { m_flows->inviteYourBand(this, b, true); };
    detail.onMerge = [this, b] { m_flows->mergeBand(this, b); };
    detail.onRejoin = [this] { m_flows->joinBand(this, QString()); };
    detail.onCopyCode = [this, b] { m_flows->copyCode(b); };
    detail.onShareInvite = [this, b] { m_flows->shareInvite(this, b); };
    detail.onRotateCode = [this, b] { m_flows->rotateCode(this, b); };
    detail.onToggleContributor = [this, b](const BandMemberInfo &member) { m_flows->toggleContributor(b, member); };
    detail.onRemoveMember = [this, b](const BandMemberInfo &member) { m_flows->removeMember(this, b, member); };
    detail.onSignInForReal = [this] { m_flows->openUpgradeChooser(m_detailPane, false); };
    detail.onUpdate = [this] {
        if (m_services.links != nullptr)
            m_services.links->launchExternalUrl(this, QUrl(QStringLiteral("https://") + m_services.webHost + QStringLiteral("/download/")));
    };
    m_detailPane->setArgs(std::move(detail));
}

void BandScreen::revealTourStopOnce()
{
    FirstRunCoachTour *tour = m_services.tour;
    if (m_tourStopShown || tour == nullptr || !tour->tourActive() || tour->liveStopId() != CoachMarkStopId::bandHubStartJoin)
        return;
    // Set before the reveal is scheduled, so several refreshes within one frame schedule it only
    // once.
    m_tourStopShown = true;
    // Reveals the last item of the list: with 5 items that is index 4. The count is read after the
    // frame, when the list has its new arguments.
    runAfterFrame(this, [this] { m_listPane->list()->revealIndex(m_listPane->list()->config().itemCount - 1); });
}

void BandScreen::finishTourFromBandHub()
{
    RouteStack &routes = m_services.shortcuts.routes;
    if (routes.canPopRouteOf(this))
        routes.popRouteOf(this);
}

// ---- actions of the views ----

void BandScreen::onRowTap(int row)
{
    selectRow(row);
    // Each tap selects; m_taps decides from the row, the time and the layout whether this one also
    // switches. The monotonic clock keeps changes of the wall clock out of that decision.
    if (m_taps.tap(row, m_services.clock.monotonicMicros(), m_wide))
        switchToRow(row);
}

void BandScreen::selectRow(int row)
{
    m_listPane->list()->select(row);
}

void BandScreen::switchToRow(int row)
{
    // Row numbers come from the list, which can hold more than bands. With 3 bands, rows 0 to 2
    // pass, while -1 and 3 are ignored.
    if (row < 0 || row >= static_cast<int>(m_bands.size()))
        return;
    m_flows->switchTo(this, m_bands.at(static_cast<std::size_t>(row)));
}

void BandScreen::openNarrowDetail()
{
    if (m_narrowDetailOpen)
        return;
    m_narrowDetailOpen = true;
    refresh();
    // The pane becomes visible only through the refresh above, so focus waits a frame. By then the
    // detail may have been closed or the window widened, hence the second check.
    runAfterFrame(this, [this] {
        if (m_narrowDetailOpen && !m_wide)
            m_detailPane->setFocus();
    });
}

void BandScreen::closeNarrowDetail()
{
    if (!m_narrowDetailOpen)
        return;
    // Cleared before the calls below, which read it: restoreListFocus would otherwise put the
    // focus back on the detail.
    m_narrowDetailOpen = false;
    refresh();
    syncListSelectionToSelectedBand();
    restoreListFocus();
}

void BandScreen::restoreListFocus()
{
    if (m_narrowDetailOpen && !m_wide)
        m_detailPane->setFocus();
    else
        m_listPane->list()->setFocus();
}

void BandScreen::invite()
{
    const std::optional<Band> band = selectedBand();
    if (!band)
        return;
    // A server-backed band already has its invite card in the detail, so it is only brought into
    // view. A local band goes through the flow instead.
    if (isServerBacked(*band))
        revealInvite();
    else
        m_flows->inviteYourBand(this, *band, false);
}

void BandScreen::revealInvite()
{
    if (!m_wide)
        openNarrowDetail();
    // A detail opened just now has no final geometry yet, so scrolling waits a frame. Without a
    // visible card nothing happens.
    runAfterFrame(this, [this] {
        if (QWidget *card = m_detailPane->card(); card != nullptr && card->isVisible())
            m_detailPane->ensureWidgetVisible(card, 0, 0);
    });
}

QWidget *BandScreen::shareButton()
{
    BandInviteSection *invite = m_detailPane->inviteSection();
    return invite != nullptr ? reinterpret_cast<QWidget *>(invite->shareButton()) : nullptr;
}

void BandScreen::showManageMenu()
{
    if (selectedBand() && m_detailPane->isVisible())
        m_detailPane->showManageMenu();
}

void BandScreen::stopReferenceAudio()
{
    if (m_services.stopReferenceAudio)
        m_services.stopReferenceAudio();
}

void BandScreen::closeToHome()
{
    PageStack &pages = m_services.pages;
    // Stops at the last page, and also when pop returns false; without that test a page that can't
    // be popped would make the loop endless.
    while (pages.size() > 1 && pages.pop()) {
    }
}

void BandScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Measures once more on each show, so the layout fits the present width even if no resize
    // event came through the filter.
    bodyResized(m_body->width());
}

// ---- derived values ----

std::optional<Band> BandScreen::selectedBand() const
{
    return selectedHubBand(m_bands, m_selectedBandId, activeBandId());
}

bool BandScreen::isMemberDevice() const
{
    return isNonManagerMember(m_memberships, uid());
}

bool BandScreen::membershipLost(const Band &band) const
{
    const BandSyncFlags flags = flagsOf(band);
    // Either flag is enough: the rights treat a band that no longer syncs and one whose access is
    // gone alike.
    return flags.unsynced || flags.accessLost;
}

BandSyncFlags BandScreen::flagsOf(const Band &band) const
{
    return BandSyncFlags{.unsynced = m_services.unsyncedBands.contains(band.id()),
                         .accessLost = m_services.bandManager.carryOverFailures().contains(band.id()),
                         .lastSyncFailed = bandSyncLastKnownFailed(band, m_services.syncFailedBands.contains(band.id()))};
}

// Takes a snapshot of all that the view depends on. Without a selected band it returns early, and
// the facts about a band keep their defaults.
BandHubFacts BandScreen::hubFacts() const
{
    BandHubFacts facts{.bandsLoaded = m_bandsLoaded,
                       .selected = selectedBand(),
                       .activeBandId = activeBandId(),
                       .wide = m_wide,
                       .narrowDetailOpen = m_narrowDetailOpen,
                       .nudgeShown = nudgeShown(),
                       .busy = busy()};
    if (!facts.selected)
        return facts;
    const Band &band = *facts.selected;
    const BandMergeState merge = m_flows->mergeState();
    facts.signingIn = m_flows->signingIn();
    facts.signInNews = m_flows->signInNews();
    facts.rights = rightsOf(band);
    facts.flags = flagsOf(band);
    facts.mergeable = merge.mergeableLocalBandIds.contains(band.id());
    facts.hasWritableCloudBands = merge.hasWritableCloudBands;
    // Without this observable the app counts as recent enough.
    facts.belowMinimumVersion = m_services.belowMinimumVersion != nullptr && m_services.belowMinimumVersion->value();
    facts.holdsSyncErrors = m_flows->holdsSyncErrors();
    facts.syncNowHandler = m_services.syncNow.hasHandler();
    facts.cloudPaused = m_services.cloudLaunchGuard.state() == CloudGuardState::paused;
    facts.pendingContributor = isPendingContributor(m_memberships, uid(), m_user && m_user->isAnonymous());
    return facts;
}

BandRights BandScreen::rightsOf(const Band &band) const
{
    return BandRights{.cloud = isServerBacked(band), .localOnly = m_services.bandManager.isLocalOnly(band),
                      .memberDevice = isMemberDevice(), .membershipLost = membershipLost(band)};
}

// Facts for the commands. A guest is signed in too: no user gives false and false, an anonymous
// user true and true, a full account true and false. Without a selected band the rights stay
// unset.
BandCommandFacts BandScreen::commandFacts() const
{
    BandCommandFacts facts;
    if (const std::optional<Band> band = selectedBand())
        facts.selected = rightsOf(*band);
    facts.signedIn = m_user.has_value();
    facts.guest = m_user && m_user->isAnonymous();
    facts.cloudBackupService = m_services.cloudBackup != nullptr;
    return facts;
}

std::optional<QString> BandScreen::activeBandId() const
{
    return m_services.activeBand.value();
}

std::optional<QString> BandScreen::uid() const
{
    return m_user ? std::optional(m_user->uid()) : std::nullopt;
}

bool BandScreen::busy() const
{
    return m_runner.busy();
}
