/*
 * Listens to a band's server roster and copies the bound user's role into the local membership
 * row. bind() and dispose() advance a shared generation, and each callback, timer and role write
 * carries the ticket it began with, so work from an earlier binding drops out by itself. A roster
 * event leads to refreshOwnRole, which runs detached; a stream error leads to a delayed
 * resubscribe under the same ticket.
 */
#include "band_rules/own_role_mirror.h"

#include "band_rules/edit_rights.h"
#include "band_rules/member_role.h"
#include "band_rules/remote_member_store.h"
#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "data/repository/first_value.h"
#include "data/repository/membership_repository.h"

OwnRoleMirror::OwnRoleMirror(RemoteMemberStore &store, MembershipRepository &memberships, Clock &clock)
    : m_store(store), m_memberships(memberships), m_clock(clock)
{
}

OwnRoleMirror::~OwnRoleMirror()
{
    dispose();
}

void OwnRoleMirror::bind(std::optional<QString> bandId, std::optional<QString> uid)
{
    if (bandId == m_bandId && uid == m_uid)
        return;
    m_bandId = std::move(bandId);
    m_uid = std::move(uid);
    // Advanced before resubscribing, so that the new listener takes a ticket of the new binding
    // and callbacks of the old one no longer pass.
    m_binding->advance();
    resubscribe();
}

void OwnRoleMirror::dispose()
{
    m_binding->advance();
    m_retry.cancel();
    m_roster = StreamSubscription();
    // With the pair forgotten, a later bind() to the same band and uid subscribes again instead of
    // returning early.
    m_bandId.reset();
    m_uid.reset();
}

void OwnRoleMirror::resubscribe()
{
    m_retry.cancel();
    m_roster = StreamSubscription();
    if (!m_bandId || !m_uid)
        return;
    const quint64 ticket = m_binding->current();
    m_roster = m_store.watchMembers(*m_bandId).listen({
        .onEvent = [this, ticket](const std::vector<BandMemberInfo> &roster) {
            if (m_binding->isCurrent(ticket))
                onRoster(roster);
        },
        .onError = [this, ticket](std::exception_ptr error) {
            if (m_binding->isCurrent(ticket))
                onRosterError(error);
        },
        .onDone = {},
    });
}

// Reached only with a current ticket, which means both ids are set and may be dereferenced. A
// roster without the uid changes nothing, so the local row keeps its role.
void OwnRoleMirror::onRoster(const std::vector<BandMemberInfo> &roster)
{
    for (const BandMemberInfo &member : roster) {
        if (member.uid() != *m_uid)
            continue;
        fireAndForget(refreshOwnRole(m_binding, m_binding->current(), m_memberships, *m_bandId, *m_uid, roleFromWire(member.role())),
                      QStringLiteral("own role"));
        return;
    }
}

// Static, with its own copies of the ids and a share in the generation, because it can still be
// waiting when the mirror is destroyed. The repository is held by reference and must outlive it.
Task<> OwnRoleMirror::refreshOwnRole(std::shared_ptr<Generation> binding, quint64 ticket, MembershipRepository &memberships,
                                     QString bandId, QString uid, MembershipRole serverRole)
{
    try {
        const std::vector<Membership> rows = co_await firstValue(memberships.watchAll(bandId));
        const Membership *own = ownMembership(rows, uid);
        // The read took time: a row of a band or account no longer bound is left alone.
        if (own == nullptr || own->role() == serverRole || !binding->isCurrent(ticket))
            co_return;
        Membership changed = own->copyWith({.role = serverRole, .updatedBy = uid});
        co_await memberships.update(std::move(changed));
        logDebug(QStringLiteral("Own role in %1 is now %2").arg(bandId, membershipRoleName(serverRole)));
    } catch (...) {
        logDebug(QStringLiteral("Own role refresh failed (%1): %2").arg(bandId, describeException(std::current_exception())));
    }
}

void OwnRoleMirror::onRosterError(std::exception_ptr error)
{
    logDebug(QStringLiteral("Own role roster listener failed (%1): %2").arg(*m_bandId, describeException(error)));
    // The failed subscription is dropped now; the binding stays, so the same ticket is still good
    // when the timer fires.
    m_roster = StreamSubscription();
    m_retry = m_clock.singleShot(kRetryDelay, [this, ticket = m_binding->current()] {
        if (m_binding->isCurrent(ticket))
            resubscribe();
    });
}
