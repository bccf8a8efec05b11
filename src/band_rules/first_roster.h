#pragma once

#include "band_rules/band_member_info.h"
#include "common/async/task.h"

#include <QString>
#include <optional>
#include <vector>

class RemoteMemberStore;

// The first roster the store sends for the band, then it stops listening; none when the listen
// fails or ends before one arrives.
Task<std::optional<std::vector<BandMemberInfo>>> firstRoster(RemoteMemberStore &store, QString bandId);
