#pragma once

#include "band_rules/band_member_info.h"
#include "common/async/generation.h"
#include "common/async/task.h"
#include "common/clock.h"
#include "common/observable/stream.h"
#include "records/membership_role.h"

#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class MembershipRepository;
class RemoteMemberStore;

// Keeps the signed-in user's local membership role of one cloud band equal to the member
// document on the server. It only changes the role of an existing own row. Roster failures are
// logged and retried every 30 seconds while the binding stays; nothing reaches the user.
class OwnRoleMirror {
public:
    static constexpr std::chrono::seconds kRetryDelay{30};

    OwnRoleMirror(RemoteMemberStore &store, MembershipRepository &memberships, Clock &clock);
    ~OwnRoleMirror();
    OwnRoleMirror(const OwnRoleMirror &) = delete;
    OwnRoleMirror &operator=(const OwnRoleMirror &) = delete;

    // Follows the band's roster for the uid; the same pair does nothing, a missing one unbinds.
    void bind(std::optional<QString> bandId, std::optional<QString> uid);
    // Stops following and forgets the binding.
    void dispose();

    const std::optional<QString> &boundBandId() const { return m_bandId; }
    const std::optional<QString> &boundUid() const { return m_uid; }

private:
    void resubscribe();
    void onRoster(const std::vector<BandMemberInfo> &roster);
    void onRosterError(std::exception_ptr error);
    static Task<> refreshOwnRole(std::shared_ptr<Generation> binding, quint64 ticket, MembershipRepository &memberships,
                                 QString bandId, QString uid, MembershipRole serverRole);

    RemoteMemberStore &m_store;
    MembershipRepository &m_memberships;
    Clock &m_clock;
    std::optional<QString> m_bandId;
    std::optional<QString> m_uid;
    // Advanced by every binding change: work begun for an earlier binding stops at its next step.
    std::shared_ptr<Generation> m_binding = std::make_shared<Generation>();
    StreamSubscription m_roster;
    TimerHandle m_retry;
};
