#pragma once

#include "records/membership.h"

#include <QString>
#include <optional>
#include <vector>

// What a user may change in a cloud band, from the band's local memberships and the signed-in
// uid (none while signed out).

// The user's own row: the first whose user id is the uid.
const Membership *ownMembership(const std::vector<Membership> &memberships, const std::optional<QString> &uid);

// With an own row: a leader may, a member may not, a contributor only with a real (not guest)
// account. Without one: only when every row of the band is a leader's (an empty band too).
bool canEditBandContent(const std::vector<Membership> &memberships, const std::optional<QString> &uid, bool isGuest);

// With an own row, its role is not leader; without one, some row is not a leader's.
bool isNonManagerMember(const std::vector<Membership> &memberships, const std::optional<QString> &uid);

// Contributors change songs but not setlists.
bool canEditBandSetlists(const std::vector<Membership> &memberships, const std::optional<QString> &uid);

// The band's server refuses this user's song writes: an own row that may not edit content.
bool songWritesRejected(const std::vector<Membership> &memberships, const std::optional<QString> &uid, bool isGuest);

// A guest whose own row is a contributor's: a real sign-in would let them edit.
bool isPendingContributor(const std::vector<Membership> &memberships, const std::optional<QString> &uid, bool isGuest);

// The own row's role as shown; without one, "Member" when isNonManagerMember, else "Manager".
QString roleBadgeLabel(const std::vector<Membership> &memberships, const std::optional<QString> &uid);

// The own row's display name, else the first row's; none for an empty band.
std::optional<QString> prefillDisplayName(const std::vector<Membership> &memberships, const std::optional<QString> &uid);
