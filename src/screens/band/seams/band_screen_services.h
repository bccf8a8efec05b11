#pragma once

#include "common/observable/value_holder.h"
#include "screens/band/seams/band_flows.h"
#include "screens/settings/settings_dialog.h"
#include "shell/menu/screen_shortcuts.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ActiveBandController;
class AppKeyFilter;
class AuthService;
class BandManager;
class Clock;
class CloudBackupService;
class CloudLaunchGuard;
class ExternalLinks;
class FileDialogs;
class FirstRunCoachTour;
class GeneratedArtPixmaps;
class LibrarySnapshotService;
class MarketingConsentStore;
class MessageBarHost;
class ModalLayerHost;
class PageStack;
class RemoteMemberStore;
class Repositories;
class SerialQueue;
class SyncFailedBandsController;
class SyncNowController;
class SyncStatusController;
class UnsavedChangesGuard;
class UnsyncedBandsController;

// What the Rodo Dad is built over, made once for the run and handed to every screen it opens.
struct BandScreenServices {
    Repositories &repositories;
    BandManager &bandManager;
    ActiveBandController &activeBand;
    UnsyncedBandsController &unsyncedBands;
    SyncFailedBandsController &syncFailedBands;
    AuthService &auth;
    SyncStatusController &syncStatus;
    SyncNowController &syncNow;
    CloudLaunchGuard &cloudLaunchGuard;
    LibrarySnapshotService &snapshots;
    Clock &clock;
    // The window's pages, message bars, dialogs and keys.
    PageStack &pages;
    MessageBarHost &messages;
    ModalLayerHost &layers;
    AppKeyFilter &keys;
    ScreenShortcuts::Services shortcuts;
    UnsavedChangesGuard &unsavedChanges;
    // The run's generated pictures, shared with the library pages.
    GeneratedArtPixmaps &art;
    // The roster store of cloud bands; none without a cloud back end.
    std::function<std::unique_ptr<RemoteMemberStore>()> memberStoreFactory = {};
    CloudBackupService *cloudBackup = nullptr;
    MarketingConsentStore *marketingConsent = nullptr;
    FirstRunCoachTour *tour = nullptr;
    ExternalLinks *links = nullptr;
    // True once the running version is below the minimum that may sync; none: never.
    ValueHolder<bool> *belowMinimumVersion = nullptr;
    std::optional<SettingsDialogServices> settings = std::nullopt;
    // The product site's host (join links, the download and account pages).
    QString webHost = QString();
    // Stops the reference audio; none: nothing plays.
    std::function<void()> stopReferenceAudio = {};
    // The file dialogs of the library's backup and restore; none: they do not open.
    FileDialogs *files = nullptr;
    // The run's one queue of marketing-consent writes; none: the e-mail preferences do not open.
    SerialQueue *consentWrites = nullptr;
    // The flows the screen runs; none: the session's own (SessionBandFlows).
    BandFlowsFactory flows = {};

    std::chrono::milliseconds emailCodeResendDelay{std::chrono::seconds(60)};
    std::chrono::milliseconds backupStatusRefreshGap{std::chrono::seconds(30)};
    std::chrono::milliseconds backupStatusTimeout{std::chrono::seconds(10)};
    std::chrono::milliseconds syncHoldCeiling{std::chrono::seconds(60)};
};
