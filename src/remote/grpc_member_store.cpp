/*
 * Streams a band's member list and sends the one-document commits that change it. Each listener of
 * a watch has a Roster that absorbs the batches from listenBatches, and after each batch the whole
 * sorted list is emitted, so a subscriber gets complete lists and not changes. The commits touch
 * no Roster: their effect shows once a batch brings it.
 */
#include "remote/grpc_member_store.h"

#include "common/log.h"
#include "records/decode_error.h"
#include "remote/listen_batches.h"
#include "remote/member_document.h"

#include <QList>
#include <map>

namespace {

// The latest readable member of each uid, in the order members first arrived. A member document
// that can't be read (a field of the wrong type, as another member's client may write it) leaves
// that member out, logged, and never the rest of the band's roster.
struct Roster {
    QString bandId;
    // Holds exactly the uids of members, each once. infos() relies on it, since at() throws for a
    // uid the map lacks.
    QList<QString> order;
    std::map<QString, BandMemberInfo> members;

    void apply(const WatchBatch &batch)
    {
        if (batch.fullSet) {
            order.clear();
            members.clear();
        }
        for (const WatchedDocument &document : batch.documents) {
            const QString &uid = document.id;
            // A document without fields counts as removed.
            if (!document.fields) {
                remove(uid);
                continue;
            }
            try {
                // Decoded before either container changes, so a throw leaves them consistent for
                // the handler.
                BandMemberInfo member = memberFromDocument(uid, *document.fields);
                // A known uid keeps its place: with A, B held, a new A replaces the value and the
                // order stays A, B. That place decides ties in infos().
                if (!members.contains(uid))
                    order.push_back(uid);
                members.insert_or_assign(uid, std::move(member));
            } catch (const DecodeError &error) {
                logDebug(QStringLiteral("Band roster: member %1 of band %2 left out: %3").arg(uid, bandId, error.message()));
                // An earlier readable version goes too, so the roster shows no outdated data for
                // this member.
                remove(uid);
            }
        }
    }

    void remove(const QString &uid)
    {
        // A uid that isn't held erases nothing, so removing twice is harmless.
        if (members.erase(uid) > 0)
            order.removeOne(uid);
    }

    std::vector<BandMemberInfo> infos() const
    {
        std::vector<BandMemberInfo> result;
        result.reserve(static_cast<std::size_t>(order.size()));
        for (const QString &uid : order)
            result.push_back(members.at(uid));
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
    // The session's generator is seeded from the next value of m_random, drawn when watchMembers
    // is called and not when the stream is listened to.
    auto batches = std::make_shared<Stream<WatchBatch>>(
        listenBatches(m_client, m_clock, QRandomGenerator(m_random.generate()), QStringLiteral("members"), QStringLiteral("bands/") + bandId));
    return Stream<std::vector<BandMemberInfo>>([batches, bandId](std::shared_ptr<StreamChannel<std::vector<BandMemberInfo>>> channel) {
        auto roster = std::make_shared<Roster>(Roster{bandId, {}, {}});
        auto subscription = std::make_shared<StreamSubscription>(batches->listen(
            {[roster, channel](const WatchBatch &batch) {
                 roster->apply(batch);
                 // Emits after every batch, even one without documents, so an empty full set
                 // reaches the listener as an empty list.
                 channel->add(roster->infos());
             },
             [channel](std::exception_ptr error) { channel->addError(error); }, [channel] { channel->close(); }}));
        // The closure keeps the subscription alive, and cancelling the outer stream finishes when
        // the inner cancel does.
        return std::function<Task<>()>([subscription] { return subscription->cancel(); });
    });
}

Task<> GrpcMemberStore::markSynced(QString bandId, QString uid)
{
    // The empty map means that no value of the device is sent; the list names the field for the
    // server to stamp.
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
