/*
 * Turns four changing inputs into one published scope. A new band list or active band id goes
 * through chooseBand(), which may swap the membership watch; new memberships or a changed identity
 * go straight to publish(), which recomputes the scope from the stored band and memberships.
 */
#include "shell/home/band_scope.h"

#include "band_rules/edit_rights.h"
#include "data/repository/band_repository.h"
#include "data/repository/local_identity.h"
#include "data/repository/membership_repository.h"
#include "settings/band_state.h"
#include "shell/home/active_band_choice.h"

BandScope bandEditRights(const std::optional<Band> &band, const std::vector<Membership> &memberships,
                         const std::optional<QString> &uid, bool isAnonymous)
{
    if (!band || !isServerBacked(*band))
        return BandScope{true, true};
    // The anonymous flag affects the content right only; setlists depend on memberships and uid.
    return BandScope{canEditBandContent(memberships, uid, isAnonymous), canEditBandSetlists(memberships, uid)};
}

BandScopeResolver::BandScopeResolver(BandRepository &bands, MembershipRepository &memberships,
                                     ActiveBandController &activeBand, LocalIdentity &identity)
    : m_membershipRepository(memberships), m_activeBand(activeBand), m_identity(identity)
{
    m_bandsStream = bands.watchAll();
    m_bandsWatch = m_bandsStream->subscribe([this](const std::vector<Band> &list) {
        m_bands = list;
        chooseBand();
    });
    m_activeBandChanges = m_activeBand.changes().subscribe([this](const std::optional<QString> &) { chooseBand(); });
    m_identityChanges = m_identity.identityChanges().subscribe([this](const std::optional<QString> &) { publish(); });
    // Until a band list arrives no band is chosen, and the scope grants both rights.
    publish();
}

void BandScopeResolver::chooseBand()
{
    const std::optional<Band> chosen = m_bands ? chooseActiveBand(*m_bands, m_activeBand.value()) : std::nullopt;
    const std::optional<QString> previousId = m_band ? std::optional(m_band->id()) : std::nullopt;
    // Replaced even when the id is unchanged, because other fields of the record feed the rights.
    m_band = chosen;
    const std::optional<QString> chosenId = chosen ? std::optional(chosen->id()) : std::nullopt;
    // Going from band A to B swaps the watch, A to A keeps it, and A to none leaves no watch.
    if (chosenId != previousId) {
        // The memberships are watched again only when the band id changes.
        m_membershipsWatch = Subscription();
        m_membershipsStream.reset();
        // Cleared so that the old band's memberships never decide rights in the new one.
        m_memberships.clear();
        if (chosenId) {
            m_membershipsStream = m_membershipRepository.watchAll(*chosenId);
            m_membershipsWatch = m_membershipsStream->subscribe([this](const std::vector<Membership> &list) {
                m_memberships = list;
                publish();
            });
        }
    }
    publish();
}

void BandScopeResolver::publish()
{
    m_scope.set(bandEditRights(m_band, m_memberships, m_identity.uid(), m_identity.isAnonymous()));
}
