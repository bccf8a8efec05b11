#pragma once

#include "band_rules/remote_member_store.h"
#include "common/clock.h"
#include "firestore/firestore_grpc_client.h"

#include <QRandomGenerator>
#include <memory>

// A cloud band's roster over the system's own Firestore client: bands/<band id>/members/<uid>.
class GrpcMemberStore final : public RemoteMemberStore {
public:
    GrpcMemberStore(std::shared_ptr<FirestoreGrpcClient> client, Clock &clock, QRandomGenerator random);

    // Each stream keeps its own roster: a full set rebuilds it, removals take members out, and a
    // member whose document can't be read is left out (logged) while the others stay.
    Stream<std::vector<BandMemberInfo>> watchMembers(QString bandId) override;
    // The server stamps its own time; fails NOT_FOUND when the member's document is gone.
    Task<> markSynced(QString bandId, QString uid) override;
    // Fails NOT_FOUND when the member's document is gone.
    Task<> updateRole(QString bandId, QString role, QString uid) override;
    Task<> removeMember(QString bandId, QString uid) override;

private:
    QString memberName(const QString &bandId, const QString &uid) const;

    std::shared_ptr<FirestoreGrpcClient> m_client;
    Clock &m_clock;
    QRandomGenerator m_random;
};
