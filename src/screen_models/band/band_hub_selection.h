#pragma once

#include "records/band.h"

#include <QString>
#include <optional>
#include <vector>

// The hub's band list: sorted stably by the lower-cased name (code-unit order, equal names keep
// the stream's order), then the active band moved to the front when it is listed.
std::vector<Band> orderBandsForHub(std::vector<Band> bands, const std::optional<QString> &activeBandId);

// The band the detail shows: the one of the selected id when listed, else the active band when
// listed, else the first; none for an empty list.
std::optional<Band> selectedHubBand(const std::vector<Band> &bands, const std::optional<QString> &selectedBandId,
                                    const std::optional<QString> &activeBandId);

// What the rights of the selected band are decided over.
struct BandRights {
    bool cloud = false;          // the band syncs (its code is not the local one)
    bool localOnly = false;      // local, or a cloud band the service no longer lists
    bool memberDevice = false;   // the user is an ordinary member, not a manager
    bool membershipLost = false; // unsynced, or its access did not carry over

    // A local-only band always; else not on a member device and not once the membership is lost.
    bool canRename() const { return localOnly || (!memberDevice && !membershipLost); }
    // Copy and share need a code that still works here.
    bool canShareCode() const { return cloud && !membershipLost; }
    bool canRotateCode() const { return cloud && !memberDevice && !membershipLost; }
    // A member device leaves a cloud band; everything else is deleted.
    bool leaves() const { return cloud && memberDevice; }
};
