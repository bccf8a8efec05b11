#pragma once

#include "band_rules/band_member_info.h"
#include "common/async/task.h"
#include "common/observable/stream.h"

#include <QString>
#include <vector>

// A cloud band's roster on the server. Implemented by the cloud back ends.
class RemoteMemberStore {
public:
    virtual ~RemoteMemberStore() = default;

    // The whole roster on every change; listen failures arrive as stream errors.
    virtual Stream<std::vector<BandMemberInfo>> watchMembers(QString bandId) = 0;
    // Stamps the member's last completed sync with the server's time.
    virtual Task<> markSynced(QString bandId, QString uid) = 0;
    // Writes the member's role by its wire name.
    virtual Task<> updateRole(QString bandId, QString role, QString uid) = 0;
    virtual Task<> removeMember(QString bandId, QString uid) = 0;
};
