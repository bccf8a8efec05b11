/*
 * Composes the home page from the first-run phase, the band list, the active band id and the
 * minimum-version gate. Each change of these runs rebuild(), which works out the whole state
 * again: which band to show, whether it may sync, and whether the progress page covers the
 * library. A different band replaces the tab shell. Pending links wait until the library is
 * revealed and a shell exists.
 */
#include "shell/home/app_home_page.h"

#include "band_rules/pending_link_holders.h"
#include "common/async/after_frame.h"
#include "common/async/fire_and_forget.h"
#include "data/repository/band_repository.h"
#include "data/repository/settings_repository.h"
#include "settings/band_state.h"
#include "settings/updates/update_checks.h"
#include "shell/home/app_tab_shell.h"
#include "shell/menu/menu_services.h"
#include "shell/updates/update_notices.h"
#include "shell/welcome/first_run_reveal_gate.h"
#include "shell/welcome/first_run_welcome_dialog.h"

#include <QApplication>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

QWidget *progressPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("progressPage"));
    // Opaque, so the library warming underneath stays out of sight.
    page->setAutoFillBackground(true);
    auto *busy = new QProgressBar(page);
    busy->setRange(0, 0); // busy, without a known end
    busy->setTextVisible(false);
    busy->setFixedWidth(160);
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(busy, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

} // namespace

// The member order matters: gateServices() reads m_services, and the reveal gate's callback
// reports the rendered count to m_gate, so both come before the library.
AppHomePage::AppHomePage(Services services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_gate(gateServices()),
      m_placeholder(m_services.gate.bands, m_services.gate.settings, m_services.gate.activeBand, m_services.gate.identity),
      m_library(new FirstRunRevealGate([this](int count) { m_gate.libraryRendered(count); }, this)),
      m_progress(progressPage(this))
{
    setObjectName(QStringLiteral("appHome"));
    // Both controllers are needed; without them there are no engines and rebuild() skips that
    // step.
    if (m_services.syncNow && m_services.activeSync)
        m_bandEngines = std::make_unique<ActiveBandEngines>(m_services.engineFactory, *m_services.syncNow, *m_services.activeSync);
    m_gate.phase().subscribe(this, [this](const FirstRunPhase &) { rebuild(); });
    m_services.gate.activeBand.changes().subscribe(this, [this](const std::optional<QString> &) { rebuild(); });
    if (m_services.updates)
        m_services.updates->checks.gate.belowMinimum().subscribe(this, [this](const bool &) { rebuild(); });
    m_bandsStream = m_services.gate.bands.watchAll();
    m_bandsStream->subscribe(this, [this](const std::vector<Band> &bands) {
        m_bands = bands;
        rebuild();
    });
    // Either holder may be absent.
    for (PendingLinkValue *holder : {m_services.gate.pendingJoinCode, m_services.gate.pendingImportFile}) {
        if (holder != nullptr)
            holder->changes().subscribe(this, [this](const std::optional<QString> &) { runLinkChecks(); });
    }
    // Sets the first visible state before the gate starts; while no band list has arrived this is
    // the progress page.
    rebuild();
    m_gate.start();
    // A link that was pending before the subscriptions above may bring no change notice, so it is
    // looked for once after the first frame.
    runAfterFrame(this, [this] { runLinkChecks(); });
}

AppHomePage::~AppHomePage() = default;

HomeGate::Services AppHomePage::gateServices() const
{
    HomeGate::Services gate = m_services.gate;
    // Without a modal host the welcome stays as the given services have it.
    if (ModalLayerHost *modals = m_services.modals) {
        Clock *clock = &gate.clock;
        gate.welcome = [modals, clock](Task<> preparation) {
            return showFirstRunWelcomeDialog(*modals, *clock, std::move(preparation));
        };
    }
    return gate;
}

void AppHomePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The two children overlap and each fills the page, so they are placed by hand instead of by a
    // layout.
    m_library->setGeometry(rect());
    m_progress->setGeometry(rect());
}

// Can run at any time and as often as wanted, since it derives everything from current values;
// steps meant to happen once keep their own flags.
void AppHomePage::rebuild()
{
    const FirstRunPhase phase = m_gate.phase().value();
    // The library exists from the warming phase on; before, the first-run decision reads the bands.
    const bool libraryBuilt = phase >= FirstRunPhase::warming;
    const std::optional<Band> band = m_bands ? chooseActiveBand(*m_bands, m_services.gate.activeBand.value()) : std::nullopt;
    // No list yet and an empty list differ: before the first emission m_bands is none and nothing
    // is created, while an empty list from the warming phase on asks for the placeholder. Repeated
    // rebuilds join the creation already running.
    if (libraryBuilt && m_bands && !band) // the list's next emission brings the new band
        fireAndForget(m_placeholder.ensure(), QStringLiteral("placeholder band"));
    const bool libraryShown = libraryBuilt && band;
    const bool belowMinimum = m_services.updates && m_services.updates->checks.gate.belowMinimum().value();
    // All three must hold, so a local band never syncs, nor does a cloud band on a version below
    // the minimum.
    m_syncAllowed = libraryShown && isServerBacked(*band) && !belowMinimum;
    if (libraryShown)
        showBand(*band);
    // A version below the minimum lets go of the band's engines in the same run.
    if (m_bandEngines)
        m_bandEngines->follow(m_syncAllowed ? band : std::nullopt);
    m_library->setVisible(libraryShown);
    // While warming, both widgets are visible and the raised progress page hides the library,
    // which can still lay itself out. After the reveal it returns if no band is left, until the
    // placeholder arrives.
    m_progress->setVisible(!libraryShown || phase != FirstRunPhase::revealed);
    m_progress->raise();
    // Keys start at the shown tab once the library is revealed, whatever the window's activation or
    // a closing welcome left the focus on, unless a dialog stands over the page; later only when
    // nothing holds them.
    if (libraryShown && phase == FirstRunPhase::revealed && m_shell) {
        QWidget *focus = QApplication::focusWidget();
        const bool firstReveal = !m_revealKeysGiven;
        // Used up by the first reveal even when a dialog covers the page, so later rebuilds do not
        // take the focus from a widget that holds it.
        m_revealKeysGiven = true;
        if ((firstReveal && m_services.routes.isRouteCurrent(this)) || focus == nullptr || focus == this)
            m_shell->setFocus(Qt::OtherFocusReason);
    }
    // This run may have revealed the library or built the shell that a pending link was waiting
    // for.
    runLinkChecks();
}

void AppHomePage::runLinkChecks()
{
    if (m_gate.phase().value() != FirstRunPhase::revealed || !m_shell)
        return;
    PendingLinkValue *joinCode = m_services.gate.pendingJoinCode;
    // The code is only looked at here; it stays pending until the opened menu takes it.
    if (joinCode != nullptr && joinCode->value() && m_services.menu)
        m_services.menu->band.open(this);
    // The file goes to the band the library shows, which is the active band whenever that exists.
    PendingLinkValue *file = m_services.gate.pendingImportFile;
    // The file is taken only when every condition holds; otherwise it remains for a later check.
    if (file != nullptr && file->value() && m_services.gate.activeBand.value() && m_services.importFile) {
        const QString bandId = m_shell->bandId();
        m_services.importFile(bandId, QUrl(*file->take()));
    }
}

void AppHomePage::showBand(const Band &band)
{
    // Once per page, at the first band shown, and ahead of the early return below.
    if (!m_tourUpgradeChecked) {
        m_tourUpgradeChecked = true;
        m_gate.upgradeTourContent();
    }
    // The flag stays unset for a local band, so switching from one to a cloud band later still
    // marks the welcome as done.
    if (isServerBacked(band) && !m_welcomeMarkedDone) {
        m_welcomeMarkedDone = true;
        fireAndForget(m_services.gate.settings.setBool(QStringLiteral("first_run_welcome_done"), true),
                      QStringLiteral("first-run welcome flag"));
    }
    // Another emission for the same band keeps the shell, and with it the state of its tabs.
    if (m_shell && m_shell->bandId() == band.id())
        return;
    // The old shell goes before the new one is built; for the first band the pointer is null and
    // this does nothing.
    delete m_shell.data();
    const QString bandId = band.id();
    AppTabShell::Services shellServices{.keys = m_services.keys, .routes = m_services.routes, .menu = m_services.menu};
    // Each callback is copied and bound to this band's id, so the shell can call it without
    // knowing the band. One that was not given stays empty in the shell too.
    if (auto maintenance = m_services.startupMaintenance)
        shellServices.startupMaintenance = [maintenance, bandId] { return maintenance(bandId); };
    if (auto open = m_services.openTrash)
        shellServices.openTrash = [open, bandId](QWidget *context) { open(context, bandId); };
    if (auto watch = m_services.watchTrashHasItems)
        shellServices.watchTrashHasItems = [watch, bandId] { return watch(bandId); };
    shellServices.updates = m_services.updates;
    // Read anew for each shell, so a run that seeded the tour holds the prompt back after a band
    // switch as well.
    shellServices.suppressUpdatePrompt = m_gate.tourSeededThisRun();
    shellServices.buildTabPage = m_services.buildTabPage;
    shellServices.serverBacked = isServerBacked(band);
    m_shell = new AppTabShell(bandId, band.name(), std::move(shellServices), m_library);
    // Relies on the reveal gate having a layout by now.
    m_library->layout()->addWidget(m_shell);
    if (m_services.menu)
        m_services.menu->band.setBandName(band.name());
}
