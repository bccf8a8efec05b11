/*
 * Gathers the run's and the session's services into one BandScreenServices and pushes a newly
 * built band screen onto the page stack. Services that may be missing are passed as null or left
 * unset, so the screen has to test them. The queue of consent writes belongs to BandScreens and is
 * lent to each screen as a bare pointer, so this object must outlive the screens it opens.
 */
#include "screens/band/band_screen_opener.h"

#include "band/band_startup.h"
#include "band_rules/pending_link_holders.h"
#include "common/async/fire_and_forget.h"
#include "common/async/serial_queue.h"
#include "media/reference_invoker.h"
#include "media/reference_player_controller.h"
#include "screens/band/band_screen.h"
#include "screens/settings/settings_dialog_services.h"
#include "settings/updates/update_checks.h"
#include "shell/app_screens.h"
#include "shell/menu/menu_services.h"
#include "shell/root/app_root.h"
#include "shell/root/page_stack.h"
#include "shell/root/push_library_screen.h"
#include "shell/root/run_file_dialogs.h"
#include "shell/root/shell_keyboard.h"
#include "shell/root/shell_message_bar.h"
#include "shell/startup/run_services.h"
#include "shell/updates/update_notices.h"

BandScreens::BandScreens(RunFileDialogs &files, GeneratedArtPixmaps &art)
    : m_files(files), m_art(art), m_consentWrites(std::make_unique<SerialQueue>())
{
}

// Defined here, where SerialQueue is a complete type; the header only declares it, and the
// unique_ptr could not delete it there.
BandScreens::~BandScreens() = default;

void BandScreens::open(const AppScreenContext &app, QWidget *)
{
    // Leaving before the join code is taken keeps that code pending for a later open.
    if (app.cloud == nullptr)
        return;
    const AppCloudServices &cloud = *app.cloud;
    AppRoot &root = app.root;
    BandScreenServices services{.repositories = app.repositories,
                                .bandManager = cloud.bands,
                                .activeBand = cloud.activeBand,
                                .unsyncedBands = cloud.unsyncedBands,
                                .syncFailedBands = cloud.syncFailedBands,
                                .auth = cloud.auth,
                                .syncStatus = cloud.syncStatus,
                                .syncNow = cloud.syncNow,
                                .cloudLaunchGuard = cloud.cloudGuard,
                                .snapshots = cloud.snapshots,
                                .clock = app.clock,
                                .pages = root.pages(),
                                .messages = root.messages(),
                                .layers = root.pages(),
                                .keys = app.keys,
                                .shortcuts = screenShortcutsOf(app),
                                .unsavedChanges = app.keyboard.menu().unsavedChanges,
                                .art = m_art,
                                .memberStoreFactory = cloud.memberStores,
                                .cloudBackup = cloud.backup,
                                .marketingConsent = cloud.marketingConsent,
                                .tour = app.tour,
                                .links = app.links,
                                .belowMinimumVersion = app.updates != nullptr ? &app.updates->checks.gate.belowMinimum() : nullptr,
                                .settings = settingsDialogServicesOf(app),
                                .webHost = bandEndpointsOfBuild().webHost,
                                .files = &m_files.of(root),
                                .consentWrites = m_consentWrites.get()};
    // The lambda keeps its own copy of what players() returned rather than a reference to app,
    // which may be gone when the screen calls it. Each player is told to stop without waiting for
    // the one before. Without an invoker the function stays unset.
    if (app.referenceInvoker != nullptr)
        services.stopReferenceAudio = [players = app.referenceInvoker->players()] {
            for (ReferencePlayerController *player : players.inKeyOrder())
                fireAndForget(player->stop(), QStringLiteral("Rodo Dad stops the reference audio"));
        };
    // A code a link brought is the screen's to join with; it is taken as the screen opens.
    std::optional<QString> joinCode = PendingJoinCode::instance().take();
    // The factory lambda owns the services and the code, so it does not depend on this function's
    // locals when it is called. It is not mutable, which makes its captures const: the screen is
    // built from them without emptying them.
    fireAndForget(
        pushLibraryScreen(PageContext{root.pages(), root.messages()},
                          [services = std::move(services), joinCode = std::move(joinCode)] { return new BandScreen(services, joinCode); }),
        QStringLiteral("Rodo Dad"));
}
