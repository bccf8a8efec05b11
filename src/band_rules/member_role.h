#pragma once

#include "records/membership_role.h"

#include <QString>

// A role as it arrives from the join service and the member documents: "leader" and
// "contributor" read as themselves, any other text (also "member" and the empty text) as member.
// On the wire a role is written by its stored name (membershipRoleName).
MembershipRole roleFromWire(const QString &text);

// The role as the user reads it: "Manager", "Member" or "Contributor".
QString roleLabel(MembershipRole role);
