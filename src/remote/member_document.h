#pragma once

#include "band_rules/band_member_info.h"
#include "firestore/field_value.h"

#include <QDateTime>
#include <optional>
#include <vector>

// A member document's fields as the roster shows them: "displayName" ("(no name)" when absent
// or null), "role" ("member" when absent or null), "previousUids" (only its texts). A value of
// another type fails with DecodeError.
BandMemberInfo memberInfoFromDoc(const QString &uid, const FieldMap &fields, std::optional<QDateTime> joinedAt,
                                 std::optional<QDateTime> lastSyncedAt);
// The member as the roster shows it: memberInfoFromDoc over the document's own "joinedAt" and
// "lastSyncedAt". A field of another type fails with DecodeError.
BandMemberInfo memberFromDocument(const QString &uid, const FieldMap &fields);
// The field as a time: a timestamp, or none when absent or null; another type fails with DecodeError.
std::optional<QDateTime> memberTimeField(const FieldMap &fields, const QString &key);
// Earliest joined first; a member without a join time counts as joined on 1 January 2000, 00:00
// local time. Members who joined at the same time keep their order.
void sortMembersByJoinedAt(std::vector<BandMemberInfo> &members);
