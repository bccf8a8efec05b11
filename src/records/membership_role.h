#pragma once

#include <QString>
#include <optional>

// A member's place in a band.
enum class MembershipRole { Leader, Member, Contributor };

// Stored and exchanged by name: "leader", "member", "contributor".
QString membershipRoleName(MembershipRole role);
std::optional<MembershipRole> membershipRoleFromName(const QString &name);
