#pragma once

#include "common/observable/subscription.h"
#include "common/observable/value_holder.h"
#include "data/repository/watched.h"
#include "records/band.h"
#include "records/membership.h"

#include <QString>
#include <optional>
#include <vector>

class ActiveBandController;
class BandRepository;
class LocalIdentity;
class MembershipRepository;

// What the signed-in user may change in the chosen band.
struct BandScope {
    bool canEdit = true;
    bool canEditSetlists = true;
    bool operator==(const BandScope &) const = default;
};

// Everyone edits a local band (or when there is none); in a cloud band the own role decides, and
// without an own membership only a band led by leaders alone is editable.
BandScope bandEditRights(const std::optional<Band> &band, const std::vector<Membership> &memberships,
                         const std::optional<QString> &uid, bool isAnonymous);

// Keeps the band scope of the chosen band current: it follows the active band id, the band list,
// the band's memberships and every identity change (uid or anonymous flag).
class BandScopeResolver {
public:
    BandScopeResolver(BandRepository &bands, MembershipRepository &memberships, ActiveBandController &activeBand,
                      LocalIdentity &identity);

    ValueHolder<BandScope> &scope() { return m_scope; }

private:
    void chooseBand();
    void publish();

    MembershipRepository &m_membershipRepository;
    ActiveBandController &m_activeBand;
    LocalIdentity &m_identity;
    std::optional<std::vector<Band>> m_bands;
    std::optional<Band> m_band;
    std::vector<Membership> m_memberships;
    ValueHolder<BandScope> m_scope;
    // The streams outlive their subscriptions, declared below them.
    WatchedPtr<std::vector<Band>> m_bandsStream;
    WatchedPtr<std::vector<Membership>> m_membershipsStream;
    Subscription m_bandsWatch;
    Subscription m_membershipsWatch;
    Subscription m_activeBandChanges;
    Subscription m_identityChanges;
};
