/*
 * Runs the start-up, then builds the services that depend on its products and hands both out as
 * one RunServices. HeldServices owns the products and the added services; servicesOf fills
 * RunServices from them and moves the ownership into its owner field. What RunServices refers to
 * inside HeldServices is therefore valid only as long as that owner is held.
 */
#include "app/build_run_services.h"

#include "band_rules/remote_member_store.h"
#include "data/files/pdf_chart_store.h"
#include "data/sqlite_repositories.h"
#include "import/resource_asset_bundle.h"
#include "import/sample_songs.h"
#include "import/tour_library.h"
#include "metadata/link_metadata.h"
#include "remote/grpc_cloud_stores.h"
#include "settings/setlist_read_state.h"
#include "shell/startup/run_services.h"
#include "sync/synced_song_local_edit.h"

#include <QGuiApplication>

namespace {

// What the session's services point at, made once the library is open; the start-up's products
// go last, after everything made over them.
struct HeldServices : QObject {
    // Being a QObject lets this object be the context of the connection below, which ends when it
    // is destroyed. The initializers read from products, never from built, which has already been
    // moved from.
    HeldServices(StartupProducts built, DataDirectory &dataDirectory, Clock &clock)
        : products(std::move(built)), samples(*products.repositories, assets, pdfChartDataDirectoryProvider(dataDirectory)), tour(samples),
          linkMetadata(products.repositories->oEmbedCache(), clock, OEmbedEndpoints::production()),
          localEdit(products.repositories->songs(), *products.conflictCopies, clock), setlistReads(products.repositories->settings())
    {
        // Links deferred while the window was in the background are asked again on return.
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            // The signal also reports changes to the inactive, hidden and suspended states; those
            // do nothing here.
            if (state == Qt::ApplicationActive)
                linkMetadata.sweep();
        });
        // A restore gives the tour songs their pictures again.
        if (products.backup)
            products.backup->backfillTourArt = [this] { return tour.backfillFirstRunTourArt(); };
    }

    // Must stay the first member: the ones below are initialized from its repositories and
    // conflict copies. Members are destroyed in reverse order, so it also outlives them.
    StartupProducts products;
    // The tour library's pictures land under the data directory, as all song art does.
    ResourceAssetBundle assets;
    // Declared after assets and before tour, because it is built from the one and passed to the
    // other. Moving any of the three would hand a constructor an object that doesn't exist yet.
    SampleSongs samples;
    TourLibrary tour;
    // The run's link metadata over the library's cache.
    LinkMetadata linkMetadata;
    // The run's one merge of song saves, and the conflicted copies it keeps.
    SyncedSongLocalEdit localEdit;
    SetlistReadRecorder setlistReads;
};

// Takes the only ownership of the held services and passes it on inside the result.
std::unique_ptr<RunServices> servicesOf(std::unique_ptr<HeldServices> owned)
{
    // Both references stay good after owned is moved from below, since the move hands over the
    // pointer and leaves the object where it is.
    HeldServices &held = *owned;
    StartupProducts &p = held.products;
    // Stays an empty function when the start-up made no cloud stores, so it has to be tested
    // before it is called. Otherwise it captures a plain pointer into the products, which the
    // owner field keeps alive.
    std::function<std::unique_ptr<RemoteMemberStore>()> memberStores;
    if (GrpcCloudStores *stores = p.cloudStores.get())
        memberStores = [stores] { return stores->memberStore(); };
    // The members written with a star are dereferenced unchecked, so the start-up must have set
    // them. Backup is the optional one: without it the service pointer is null.
    AppCloudServices cloud{.auth = *p.auth.service,
                           .syncStatus = *p.syncStatus,
                           .syncNow = *p.syncNow,
                           .bands = *p.band.manager,
                           .activeBand = *p.activeBand,
                           .unsyncedBands = *p.unsyncedBands,
                           .syncFailedBands = *p.syncFailedBands,
                           .cloudGuard = *p.cloudGuard,
                           .snapshots = *p.snapshots,
                           .backup = p.backup ? p.backup->service.get() : nullptr,
                           .marketingConsent = p.consentStore,
                           .memberStores = std::move(memberStores)};
    // Fields are initialized in the order written, so owned is already empty when the later ones
    // are read; they go through p and held instead. The shared pointer to void still destroys the
    // object as HeldServices, because it takes over the unique pointer's typed deleter.
    return std::unique_ptr<RunServices>(new RunServices{.owner = std::shared_ptr<void>(std::move(owned)),
                                                        .repositories = *p.repositories,
                                                        .identity = *p.identity,
                                                        .theme = *p.theme,
                                                        .chartFont = *p.chartFont,
                                                        .libraryArtSize = *p.libraryArtSize,
                                                        .videoSize = *p.videoSize,
                                                        .videoPosition = *p.videoPosition,
                                                        .videoHidden = *p.videoHidden,
                                                        .activeBand = *p.activeBand,
                                                        .syncNow = *p.syncNow,
                                                        .activeSync = *p.activeSync,
                                                        .engineFactory = p.engineFactory,
                                                        .localEdit = held.localEdit,
                                                        .spotifyMetadata = held.linkMetadata.spotify(),
                                                        .youtubeMetadata = held.linkMetadata.youtube(),
                                                        .samples = held.samples,
                                                        .tourLibrary = held.tour,
                                                        .setlistReads = held.setlistReads,
                                                        .cloud = cloud,
                                                        .exit = *p.exitObserver});
}

} // namespace

// A coroutine that finishes once the start-up has; the services over its products are made only
// after that.
Task<std::unique_ptr<RunServices>> buildRunServices(StartupInputs inputs)
{
    // Both are bound before inputs is moved into the start-up, because HeldServices needs them
    // once it has finished. What they refer to must therefore still be there after the wait.
    DataDirectory &dataDirectory = inputs.dataDirectory;
    Clock &clock = inputs.clock;
    Task<StartupProducts> building = buildStageQuire(std::move(inputs));
    StartupProducts products = co_await building;
    // Made on the heap because its address must not change: its lambdas capture this, and
    // servicesOf hands out its members.
    co_return servicesOf(std::make_unique<HeldServices>(std::move(products), dataDirectory, clock));
}
