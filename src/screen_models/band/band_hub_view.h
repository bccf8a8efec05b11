#pragma once

#include "records/band.h"
#include "screen_models/band/band_hub_selection.h"

#include <QString>
#include <optional>

// The Rodo Dad's title, and its name in the shortcut help.
inline const QString kBandHubName = QStringLiteral("Rodo Dad");

// What the band flag sets say of one band.
struct BandSyncFlags {
    bool unsynced = false;       // among the unsynced bands
    bool accessLost = false;     // its access did not carry over
    bool lastSyncFailed = false; // its last sync is known to have failed
};

// What a refresh of the Rodo Dad is decided over, read from the screen and its services.
struct BandHubFacts {
    bool bandsLoaded = false;
    std::optional<Band> selected; // the band the detail shows
    std::optional<QString> activeBandId;
    bool wide = true;
    bool narrowDetailOpen = false;
    bool nudgeShown = false;
    bool busy = false; // a band or account action runs
    bool signingIn = false;
    bool signInNews = false; // the account strip tells of a sign-in (SignInFlows::State::needsTheStrip)
    BandRights rights;      // of the selected band
    BandSyncFlags flags;    // of the selected band
    bool mergeable = false; // the selected band is a local band whose content may merge
    bool hasWritableCloudBands = false;
    bool belowMinimumVersion = false;
    bool holdsSyncErrors = false;
    bool syncNowHandler = false; // a screen takes sync-now
    bool cloudPaused = false;    // the cloud launch guard paused the cloud
    bool pendingContributor = false;
};

// What the body shows: the spinner until the bands arrive, the empty state without a band, else
// the list and detail.
enum class BandHubPage { loading, bandless, hub };

// The detail pane's state of the selected band.
struct BandDetailFlags {
    bool current = false;
    bool busy = false;
    bool memberDevice = false;
    bool unsynced = false;
    bool accessLost = false;
    bool lastSyncFailed = false;
    bool localOnly = false;
    bool canRename = false;
    bool canMerge = false;
    bool mergeNeedsEditAccess = false;
    bool belowMinimumVersion = false;
    bool holdSyncErrors = false;
    bool syncNowAvailable = false;
    bool pendingContributor = false;

    bool operator==(const BandDetailFlags &) const = default;
};

// Where the panes stand. Under the wide width an open detail takes the list's place, with a back
// button and the band's name as the title; the account strip stays over it while it tells of a
// sign-in, so a sign-in started from the detail never fails unseen.
struct BandHubLayout {
    bool detailOnly = false;
    bool listShown = true;
    bool stripShown = true;
    bool listFixedWidth = true; // beside the detail; else as wide as the body
    bool paneDividerShown = true;
    bool detailShown = true;
    bool nudgeShown = false;
    QString title;

    bool operator==(const BandHubLayout &) const = default;
};
BandHubLayout bandHubLayout(bool wide, bool narrowDetailOpen, bool nudgeShown, bool signInNews, const std::optional<Band> &selected);

// What the screen shows after a refresh; the detail, layout and the rest only on the hub page.
struct BandHubView {
    BandHubPage page = BandHubPage::loading;
    BandDetailFlags detail;
    BandHubLayout layout;
    bool showsSyncStatus = false; // the sync status row of the current cloud band
    bool nudgeStarts = false;     // the nudge starts a new band; not while busy
};
BandHubView bandHubView(const BandHubFacts &facts);
