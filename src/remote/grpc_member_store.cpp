#include "remote/grpc_member_store.h"

#include "remote/listen_batches.h"
#include "remote/member_document.h"

#include <QHash>
#include <QList>

namespace {

// The latest member map of each uid, in the order members first arrived.
struct Roster {
    QList<QString> order;
    QHash<QString, FieldMap> members;

    void apply(const WatchBatch &batch)
    {
        if (batch.fullSet) {
            order.clear();
            members.clear();
        }
        for (const FieldMap &document : batch.documents) {
            const FieldValue *id = findField(document, QString::fromLatin1(kWatchIdKey));
            const QString uid = id && id->get<QString>() ? *id->get<QString>() : QString();
            if (findField(document, QString::fromLatin1(kWatchRemovedKey))) {
                if (members.remove(uid))
                    order.removeOne(uid);
                continue;
            }
            if (!members.contains(uid))
                order.push_back(uid);
            members.insert(uid, document);
        }
    }

    std::vector<BandMemberInfo> infos() const
    {
        std::vector<BandMemberInfo> result;
        result.reserve(static_cast<std::size_t>(order.size()));
        for (const QString &uid : order) {
            const FieldMap &fields = members[uid];
            result.push_back(memberInfoFromDoc(uid, fields, memberTimeField(fields, QStringLiteral("joinedAt")),
                                               memberTimeField(fields, QStringLiteral("lastSyncedAt"))));
        }
        sortMembersByJoinedAt(result);
        return result;
    }
};

} // namespace

GrpcMemberStore::GrpcMemberStore(std::shared_ptr<FirestoreGrpcClient> client, Clock &clock, QRandomGenerator random)
    : m_client(std::move(client)), m_clock(clock), m_random(random)
{
}

QString GrpcMemberStore::memberName(const QString &bandId, const QString &uid) const
{
    return m_client->documentName(QStringLiteral("bands/%1/members/%2").arg(bandId, uid));
}

Stream<std::vector<BandMemberInfo>> GrpcMemberStore::watchMembers(QString bandId)
{
    auto batches = std::make_shared<Stream<WatchBatch>>(
        listenBatches(m_client, m_clock, QRandomGenerator(m_random.generate()), QStringLiteral("members"), QStringLiteral("bands/") + bandId));
    return Stream<std::vector<BandMemberInfo>>([batches](std::shared_ptr<StreamChannel<std::vector<BandMemberInfo>>> channel) {
        auto roster = std::make_shared<Roster>();
        auto subscription = std::make_shared<StreamSubscription>(batches->listen(
            {[roster, channel](const WatchBatch &batch) {
                 roster->apply(batch);
                 // A member document that cannot be read fails this batch's roster, not the stream.
                 try {
                     channel->add(roster->infos());
                 } catch (...) {
                     channel->addError(std::current_exception());
                 }
             },
             [channel](std::exception_ptr error) { channel->addError(error); }, [channel] { channel->close(); }}));
        return std::function<Task<>()>([subscription] { return subscription->cancel(); });
    });
}

Task<> GrpcMemberStore::markSynced(QString bandId, QString uid)
{
    QByteArray request = encodeUpdateCommit(m_client->database(), memberName(bandId, uid), {}, {QStringLiteral("lastSyncedAt")});
    co_await m_client->commit(std::move(request));
}

Task<> GrpcMemberStore::updateRole(QString bandId, QString role, QString uid)
{
    QByteArray request = encodeUpdateCommit(m_client->database(), memberName(bandId, uid), FieldMap{{QStringLiteral("role"), FieldValue(role)}});
    co_await m_client->commit(std::move(request));
}

Task<> GrpcMemberStore::removeMember(QString bandId, QString uid)
{
    QByteArray request = encodeDeleteCommit(m_client->database(), memberName(bandId, uid));
    co_await m_client->commit(std::move(request));
}
