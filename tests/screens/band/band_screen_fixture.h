#pragma once

#include "band/band_service_fixture.h"
#include "common/async/serial_queue.h"
#include "data/snapshot/library_snapshot_service.h"
#include "fakes/fake_file_dialog_platform.h"
#include "fakes/fake_join_service.h"
#include "fakes/fake_url_launcher.h"
#include "fakes/memory_remote_world.h"
#include "fakes/recording_band_flows.h"
#include "screen_models/art/generated_art_pixmaps.h"
#include "screens/band/band_screen.h"
#include "shell/desktop/external_links.h"
#include "shell/desktop/file_dialogs.h"
#include "shell/theme/app_theme.h"
#include "shell/theme/theme_style.h"
#include "signin/cloud_launch_guard.h"
#include "support/shell_fixture.h"
#include "support/wait_until.h"
#include "sync/sync_now_controller.h"
#include "sync/sync_status_controller.h"

// A Rodo Dad on the shell over one device's library, band service and account, with flows that
// only record what the screen asks of them, or with the session's own flows.
class BandScreenFixture : public ShellFixture {
protected:
    void TearDown() override
    {
        if (m_oldPalette) {
            qApp->setStyleSheet(QString());
            QApplication::setPalette(*m_oldPalette);
        }
        ShellFixture::TearDown();
        screen = nullptr;
        // The screen's bootstrap outlives it; the band service must not go before it ends.
        awaitTask(device.manager.bootstrapFromCloud());
    }

    BandScreenServices services()
    {
        BandScreenServices s{device.repositories, device.manager, device.activeBand, device.unsynced, syncFailed, device.auth,
                             syncStatus,          syncNow,        guard,             snapshots,      device.clock, root.pages(),
                             root.messages(),     root.pages(),   keys,              screenServices(), menuServices.unsavedChanges, art};
        if (cloudBackEnd)
            s.memberStoreFactory = [this] { return remote.addDevice(QStringLiteral("screen")).memberStore(); };
        s.webHost = QStringLiteral("stagequire.example");
        s.stopReferenceAudio = [this] { ++audioStops; };
        s.links = &links;
        s.files = &fileDialogs;
        s.consentWrites = &consentWrites;
        s.cloudBackup = cloudBackup;
        if (!sessionFlows)
            s.flows = [this](BandScreenServices &, BandScreenHost &) {
                auto made = std::make_unique<RecordingBandFlows>();
                flows = made.get();
                return made;
            };
        return s;
    }

    // Opens the screen at the window's size, for a join code or none.
    BandScreen *open(QSize size = {1200, 800}, std::optional<QString> joinCode = std::nullopt)
    {
        root.resize(size);
        screen = new BandScreen(services(), std::move(joinCode));
        pushPage(screen);
        // The library's first list of bands arrives from its own thread.
        settleUntil([this] { return !screen->bands().empty() || screen->findChild<QWidget *>(QStringLiteral("bandlessView"))->isVisible(); });
        return screen;
    }

    Band cloudBand(const QString &id, const QString &name, const QString &code, MembershipRole role, const QString &uid)
    {
        const Band band = device.band(name, code, id);
        awaitTask(device.repositories.memberships().create(id, uid, QStringLiteral("Me"), role, uid));
        // The join service lists it for the user, so the screen's bootstrap keeps it synced.
        joinService.addBand(id, name, code);
        joinService.addMember(id, uid, role == MembershipRole::Leader ? QStringLiteral("leader") : QStringLiteral("member"));
        return band;
    }

    // "The Night Shift", the active cloud band the uid manages, with a song, the uid as Mara and Ana
    // as a contributor in its roster, and its last sync reported.
    Band nightShift(const QString &uid)
    {
        const Band band = cloudBand(QStringLiteral("b1"), QStringLiteral("The Night Shift"), QStringLiteral("R2WT9B"), MembershipRole::Leader, uid);
        // Stored as the application stores it: a bootstrap that finds no stored active band picks one.
        awaitTask(device.repositories.settings().set(QStringLiteral("activeBandId"), band.id()));
        device.activeBand.set(band.id());
        device.song(band.id(), QStringLiteral("Harbour Lights"));
        const QDateTime joined = QDateTime::fromMSecsSinceEpoch(device.clock.nowUtcMillis(), Qt::UTC).addDays(-40);
        remote.putMember(band.id(), BandMemberInfo({.uid = uid, .displayName = "Mara", .role = "leader", .joinedAt = joined,
                                                    .lastSyncedAt = joined.addDays(39)}));
        remote.putMember(band.id(), BandMemberInfo({.uid = "uid-ana", .displayName = "Ana", .role = "contributor", .joinedAt = joined,
                                                    .lastSyncedAt = joined.addDays(30)}));
        syncStatus.reportSynced(&m_syncSource);
        return band;
    }

    // The backstage look for a grab; the old one comes back when the test ends.
    void useBackstageTheme()
    {
        const AppTheme theme = buildAppTheme(AppThemeChoice::backstage);
        m_oldPalette = QApplication::palette();
        QApplication::setPalette(themePalette(theme));
        qApp->setStyleSheet(themeStyleSheet(theme));
    }

    // Lets the roster store deliver and the library answer, until the condition holds.
    bool settleUntil(const std::function<bool()> &condition)
    {
        return processEventsUntil([&] {
            device.clock.advance(std::chrono::milliseconds(1));
            settle();
            return condition();
        });
    }

    void resizeTo(int width)
    {
        root.resize(width, root.height());
        settle();
        settle();
    }

    FakeJoinService joinService;
    BandDevice device{joinService};
    SyncStatusController syncStatus{device.clock};
    SyncNowController syncNow;
    SyncFailedBandsController syncFailed{device.repositories.settings(), {}};
    CloudLaunchGuard guard{[]() -> Task<QString> { co_return QStringLiteral("42"); }, device.repositories.settings(), syncStatus, device.clock};
    LibrarySnapshotService snapshots{*device.database, device.clock, []() -> Task<QString> { co_return QString(); },
                                     []() -> Task<QString> { co_return QString(); }};
    MemoryRemoteWorld remote{device.clock};
    FakeUrlLauncher launcher;
    ExternalLinks links{launcher, root.messages()};
    FakeFileDialogPlatform dialogPlatform;
    FileDialogs fileDialogs{dialogPlatform, root.messages(), [](const std::exception_ptr &, const QString &) {}};
    SerialQueue consentWrites;
    GeneratedArtPixmaps art;
    int audioStops = 0;
    // Set before open: the screen runs the session's flows, and `flows` stays none.
    bool sessionFlows = false;
    // Cleared before open: no roster store, as without a cloud back end.
    bool cloudBackEnd = true;
    // Set before open: the account's cloud backups.
    CloudBackupService *cloudBackup = nullptr;
    RecordingBandFlows *flows = nullptr;
    BandScreen *screen = nullptr;

private:
    std::optional<QPalette> m_oldPalette;
    const int m_syncSource = 0;
};
