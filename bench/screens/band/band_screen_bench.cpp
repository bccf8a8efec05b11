#include "band/band_manager.h"
#include "band/join_api_client.h"
#include "counted_database_work.h"
#include "data/repository/band_repository.h"
#include "data/repository/local_identity.h"
#include "data/repository/membership_repository.h"
#include "data/repository/settings_repository.h"
#include "data/snapshot/library_snapshot_service.h"
#include "data/sqlite_repositories.h"
#include "fakes/fake_auth_service.h"
#include "fakes/fake_join_service.h"
#include "fakes/memory_remote_world.h"
#include "iteration_times.h"
#include "screen_models/art/generated_art_pixmaps.h"
#include "screens/band/band_detail_pane.h"
#include "screens/band/band_list_pane.h"
#include "screens/band/band_screen.h"
#include "seeded_library.h"
#include "settings/band_state.h"
#include "shell/keyboard/app_key_filter.h"
#include "shell/root/app_root.h"
#include "shell/root/page_stack.h"
#include "shell/root/shell_keyboard.h"
#include "shell/root/shell_message_bar.h"
#include "shell/widgets/elided_label.h"
#include "signin/cloud_launch_guard.h"
#include "support/event_loop.h"
#include "sync/sync_now_controller.h"
#include "sync/sync_status_controller.h"
#include "timed_application.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QNetworkAccessManager>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

const QString kUid = QStringLiteral("uid-0");
const QString kCloudBand = QStringLiteral("band");
constexpr int kBands = 50;
constexpr int kMembers = 12;

BandMemberInfo member(int i, const QString &name)
{
    return BandMemberInfo({.uid = QStringLiteral("uid-%1").arg(i), .displayName = name,
                           .role = i == 0 ? QStringLiteral("leader") : QStringLiteral("member"),
                           .joinedAt = QDateTime::currentDateTimeUtc().addDays(-i), .lastSyncedAt = std::nullopt, .previousUids = {}});
}

// One device signed in with 50 bands: the active one a cloud band of 10,000 songs whose roster has
// 12 members, 24 more cloud bands and 25 local ones, all without songs; the user leads every cloud
// band and the join service lists them. The shell is shown at 1200 x 800.
struct BandScreenBench {
    CountedDatabaseWork work;
    SeededLibrary library{0, work.runner()};
    Clock &clock = library.clock;
    LocalIdentity identity;
    SqliteRepositories repositories{*library.database, clock, identity};
    FakeJoinService joinService;
    FakeAuthService auth{FakeAuthService::user(kUid)};
    QNetworkAccessManager network;
    JoinApiClient joinApi{network, clock, joinService.base(), QStringLiteral("1.0.0")};
    UnsyncedBandsController unsynced;
    ActiveBandController activeBand{kCloudBand};
    ActiveSyncController activeSync;
    BandManager manager{BandManagerServices{auth, repositories, joinApi, unsynced, activeBand, activeSync, identity, clock, {}}};
    SyncStatusController syncStatus{clock};
    SyncNowController syncNow;
    SyncFailedBandsController syncFailed{repositories.settings(), {}};
    CloudLaunchGuard guard{[]() -> Task<QString> { co_return QStringLiteral("42"); }, repositories.settings(), syncStatus, clock};
    GeneratedArtPixmaps art;
    LibrarySnapshotService snapshots{*library.database, clock, []() -> Task<QString> { co_return QString(); },
                                     []() -> Task<QString> { co_return QString(); }};
    MemoryRemoteWorld remote{clock};
    AppKeyFilter keys;
    AppRoot root{clock};
    ShellKeyboard keyboard{root, keys};

    BandScreenBench()
    {
        identity.setUid(kUid);
        for (int i = 0; i < kBands; ++i) {
            const bool cloud = i % 2 == 0;
            const QString id = i == 0 ? kCloudBand : QStringLiteral("band-%1").arg(i);
            const QString name = i == 0 ? QStringLiteral("The Nomads") : QStringLiteral("Band %1").arg(i);
            const QString code = cloud ? QStringLiteral("CODE%1").arg(i, 2, 10, QLatin1Char('0')) : QStringLiteral("LOCAL1");
            awaitTask(repositories.bands().create(name, code, kUid, id));
            if (cloud) {
                awaitTask(repositories.memberships().create(id, kUid, QStringLiteral("Member 0"), MembershipRole::Leader, kUid));
                joinService.addBand(id, name, code);
                joinService.addMember(id, kUid, QStringLiteral("leader"));
            }
        }
        for (int i = 0; i < kMembers; ++i)
            remote.putMember(kCloudBand, member(i, QStringLiteral("Member %1").arg(i)));
        // Stored too, or the screen's band bootstrap would activate another band by its rule.
        awaitTask(repositories.settings().set(QStringLiteral("activeBandId"), kCloudBand));
        root.resize(1200, 800);
        root.show();
        QApplication::setActiveWindow(&root);
        settle();
    }

    ~BandScreenBench()
    {
        while (root.pages().top() != nullptr)
            root.pages().remove(root.pages().top()->widget);
        settle();
        // The screens' bootstrap and checks outlive them; the library must not close before they end.
        awaitTask(manager.bootstrapFromCloud());
        work.waitUntilIdle();
    }

    BandScreenServices services()
    {
        BandScreenServices s{repositories, manager, activeBand, unsynced, syncFailed, auth, syncStatus, syncNow, guard, snapshots, clock,
                             root.pages(), root.messages(), root.pages(), keys,
                             ScreenShortcuts::Services{keyboard.registry(), root.pages(), keyboard.help(), &keyboard.menu()},
                             keyboard.menu().unsavedChanges, art};
        s.memberStoreFactory = [this] { return remote.addDevice(QStringLiteral("screen")).memberStore(); };
        s.webHost = QStringLiteral("stagequire.example");
        return s;
    }

    BandScreen *push()
    {
        auto *screen = new BandScreen(services(), std::nullopt);
        root.pages().push(Route{QStringLiteral("band"), RouteKind::page, screen});
        return screen;
    }

    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

bool showsText(QWidget *widget, const QString &text)
{
    for (QLabel *label : widget->findChildren<QLabel *>())
        if (label->isVisible() && label->text() == text)
            return true;
    return false;
}

// What the stretches of a benchmark took: the wall times, and on average the UI thread's busy
// time and the final paint's.
struct Stretches {
    IterationTimes wall;
    double busyMs = 0;
    double paintMs = 0;

    void report(benchmark::State &state)
    {
        wall.report(state);
        state.counters["ui_busy_ms"] = benchmark::Counter(busyMs, benchmark::Counter::kAvgIterations);
        state.counters["paint_ms"] = benchmark::Counter(paintMs, benchmark::Counter::kAvgIterations);
    }
};

// Runs the event loop until the screen shows the change, then paints the window: the wall time
// from `started` is the iteration's.
bool paintWhenShown(benchmark::State &state, BandScreenBench &bench, const std::function<bool()> &shown, const QElapsedTimer &started,
                    Stretches &stretches)
{
    while (!shown()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (started.elapsed() > 10'000) {
            state.SkipWithError("the screen never showed the change");
            return false;
        }
    }
    // The layout the change asked for, then the frame.
    QCoreApplication::processEvents();
    const qint64 paintStart = started.nsecsElapsed();
    bench.root.repaint();
    stretches.paintMs += double(started.nsecsElapsed() - paintStart) / 1e6;
    stretches.wall.stop(state, started);
    stretches.busyMs += double(TimedApplication::instance().busy().count()) / 1e6;
    return true;
}

// From the push of the screen to its first painted frame that lists the 50 bands and shows the
// active cloud band's detail.
void BM_BandScreenFirstFrame(benchmark::State &state)
{
    BandScreenBench bench;
    Stretches stretches;
    bool rosterShown = false;
    for (auto _ : state) {
        TimedApplication::instance().resetTimes();
        QElapsedTimer started;
        started.start();
        BandScreen *screen = bench.push();
        const auto listed = [screen] {
            return screen->bands().size() == std::size_t(kBands) && screen->detailPane()->nameLabel()->isVisible() &&
                   screen->detailPane()->nameLabel()->text() == QStringLiteral("The Nomads");
        };
        if (!paintWhenShown(state, bench, listed, started, stretches))
            return;
        state.PauseTiming();
        rosterShown = showsText(screen->detailPane(), QStringLiteral("Member 11"));
        bench.root.pages().remove(screen);
        BandScreenBench::settle();
        bench.work.waitUntilIdle();
        state.ResumeTiming();
    }
    stretches.report(state);
    state.counters["roster_in_first_frame"] = rosterShown ? 1 : 0;
}
BENCHMARK(BM_BandScreenFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The open screen hears a new roster (a member renamed) or a new band list (a band renamed) and
// shows it in a painted frame: the wall time from the change. A band list comes from the library's
// worker, so its figure holds the write and the query too; the UI thread's busy time does not.
void BM_BandScreenReLayout(benchmark::State &state, bool roster)
{
    BandScreenBench bench;
    BandScreen *screen = bench.push();
    QElapsedTimer opened;
    opened.start();
    Stretches stretches;
    // The screen's band bootstrap lays the detail out again when it ends; the changes come after it.
    awaitTask(bench.manager.bootstrapFromCloud());
    if (!paintWhenShown(state, bench, [screen] { return showsText(screen->detailPane(), QStringLiteral("Member 11")); }, opened, stretches))
        return;
    std::optional<Band> renamed = awaitTask(bench.repositories.bands().getById(QStringLiteral("band-7")));
    stretches = {};
    int turn = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("Take %1").arg(++turn);
        TimedApplication::instance().resetTimes();
        QElapsedTimer started;
        started.start();
        if (roster) {
            bench.remote.putMember(kCloudBand, member(5, name));
            if (!paintWhenShown(state, bench, [&] { return showsText(screen->detailPane(), name); }, started, stretches))
                return;
        } else {
            renamed = awaitTask(bench.repositories.bands().update(renamed->copyWith({.name = name})));
            const auto listed = [&] {
                return std::any_of(screen->bands().begin(), screen->bands().end(), [&](const Band &band) { return band.name() == name; });
            };
            if (!paintWhenShown(state, bench, listed, started, stretches))
                return;
        }
    }
    stretches.report(state);
}
BENCHMARK_CAPTURE(BM_BandScreenReLayout, roster, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_CAPTURE(BM_BandScreenReLayout, band_list, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
