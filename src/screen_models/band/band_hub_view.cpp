/*
 * Turns the facts gathered for one refresh into what the hub screen shows. bandHubView settles the
 * page first, then derives the detail flags from the facts and BandRights, and leaves the placing
 * of the panes to bandHubLayout. Neither function keeps state, so the same facts give the same
 * view.
 */
#include "screen_models/band/band_hub_view.h"

BandHubLayout bandHubLayout(bool wide, bool narrowDetailOpen, bool nudgeShown, bool signInNews, const std::optional<Band> &selected)
{
    // The open-detail flag counts only in the narrow layout; in the wide one it may stay set
    // without hiding the list.
    const bool detailOnly = narrowDetailOpen && !wide;
    return BandHubLayout{.detailOnly = detailOnly,
                         .listShown = !detailOnly,
                         .stripShown = !detailOnly || signInNews,
                         .listFixedWidth = wide,
                         .paneDividerShown = wide,
                         .detailShown = wide || detailOnly,
                         .nudgeShown = !detailOnly && nudgeShown,
                         .title = detailOnly && selected ? selected->name() : kBandHubName};
}

BandHubView bandHubView(const BandHubFacts &facts)
{
    // Detail and layout keep their defaults here. A selected band leads to the hub page even while
    // bandsLoaded is false, since that flag only tells the two pages without a band apart.
    if (!facts.selected)
        return BandHubView{.page = facts.bandsLoaded ? BandHubPage::bandless : BandHubPage::loading};
    const BandRights &rights = facts.rights;
    // An empty activeBandId compares unequal to every id, so without an active band nothing is
    // current.
    const bool current = facts.activeBandId == facts.selected->id();
    const bool currentCloud = current && rights.cloud;
    BandHubView view{.page = BandHubPage::hub};
    // canMerge and mergeNeedsEditAccess split the mergeable case by whether a writable cloud band
    // exists, so they are never both true. Held errors and sync-now need the band to be both
    // current and a cloud band.
    view.detail = BandDetailFlags{.current = current,
                                  .busy = facts.busy || facts.signingIn,
                                  .memberDevice = rights.memberDevice,
                                  .unsynced = facts.flags.unsynced,
                                  .accessLost = facts.flags.accessLost,
                                  .lastSyncFailed = facts.flags.lastSyncFailed,
                                  .localOnly = rights.localOnly,
                                  .canRename = rights.canRename(),
                                  .canMerge = facts.mergeable && facts.hasWritableCloudBands,
                                  .mergeNeedsEditAccess = facts.mergeable && !facts.hasWritableCloudBands,
                                  .belowMinimumVersion = facts.belowMinimumVersion,
                                  .holdSyncErrors = currentCloud && facts.holdsSyncErrors,
                                  .syncNowAvailable = currentCloud && (facts.syncNowHandler || facts.cloudPaused),
                                  .pendingContributor = facts.pendingContributor};
    view.layout = bandHubLayout(facts.wide, facts.narrowDetailOpen, facts.nudgeShown, facts.signInNews, facts.selected);
    view.showsSyncStatus = currentCloud;
    view.nudgeStarts = !facts.busy;
    return view;
}
