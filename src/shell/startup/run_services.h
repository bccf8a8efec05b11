#pragma once

#include "sync/active_band_engines.h"

#include <functional>
#include <memory>

template<typename T>
class ValueHolder;
class ActiveBandController;
class ActiveSyncController;
class AuthService;
class BandManager;
class ChartFontController;
class CloudBackupService;
class CloudLaunchGuard;
class DockExitObserver;
class LibraryArtSizeController;
class LibrarySnapshotService;
class LocalIdentity;
class MarketingConsentStore;
class RemoteMemberStore;
class Repositories;
class SampleSongs;
class SetlistReadRecorder;
class SongLocalEdit;
class SpotifyMetadataService;
class SyncFailedBandsController;
class SyncNowController;
class SyncStatusController;
class ThemeModeController;
class TourLibrary;
class UnsyncedBandsController;
class VideoPositionController;
class VideoSizeController;
class YoutubeMetadataService;

// The account, sync and band services of the run: the band screen's, the tabs' band chips' and
// the chart view's cloud members.
struct AppCloudServices {
    AuthService &auth;
    SyncStatusController &syncStatus;
    SyncNowController &syncNow;
    BandManager &bands;
    ActiveBandController &activeBand;
    UnsyncedBandsController &unsyncedBands;
    SyncFailedBandsController &syncFailedBands;
    CloudLaunchGuard &cloudGuard;
    LibrarySnapshotService &snapshots;
    // None without the cloud back end or when the backup store cannot be made.
    CloudBackupService *backup = nullptr;
    // Where the user's marketing-email choice is kept; none without cloud stores.
    MarketingConsentStore *marketingConsent = nullptr;
    // A member store of the cloud bands; none without a cloud back end.
    std::function<std::unique_ptr<RemoteMemberStore>()> memberStores = {};
};

// The run's services over the open library, which the application builds once when the session
// starts; the session holds them as long as the window and hands each page what it uses.
struct RunServices {
    // Owns everything named below; it goes last.
    std::shared_ptr<void> owner;
    Repositories &repositories;
    LocalIdentity &identity;
    ThemeModeController &theme;
    ChartFontController &chartFont;
    LibraryArtSizeController &libraryArtSize;
    VideoSizeController &videoSize;
    VideoPositionController &videoPosition;
    // The docked video is collapsed; shared by the transport and the playback keys.
    ValueHolder<bool> &videoHidden;
    ActiveBandController &activeBand;
    SyncNowController &syncNow;
    ActiveSyncController &activeSync;
    // Builds the engines of a cloud band bound to the account; none without cloud stores.
    BandSyncEnginesFactory engineFactory;
    // Every page saves a song through this one local-edit merge, which keeps conflicted copies.
    SongLocalEdit &localEdit;
    SpotifyMetadataService &spotifyMetadata;
    YoutubeMetadataService &youtubeMetadata;
    SampleSongs &samples;
    TourLibrary &tourLibrary;
    // Views of setlists are recorded one after another across every page of the run.
    SetlistReadRecorder &setlistReads;
    AppCloudServices cloud;
    // The one tear-down before the process exits.
    DockExitObserver &exit;
};
