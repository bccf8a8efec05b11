#pragma once

#include "band_rules/band_member_info.h"
#include "band_rules/remote_member_store.h"
#include "common/clock.h"
#include "common/json.h"
#include "sync/remote_entity_store.h"

#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// An in-memory cloud for any number of simulated devices: one set of band documents (songs,
// setlists, notes and members) that every device's stores read and write. Each device has its
// own network: a latency per hop (each request and each answer travels one), its connectivity,
// and faults a test plants. Listens deliver the whole visible set first (with removals of what the
// device was told of before and is gone), then only what changed, in order per listen; writes are
// merge writes that land in the order each device sent them. All waiting is on the given clock.
class MemoryRemoteWorld {
public:
    explicit MemoryRemoteWorld(Clock &clock);
    ~MemoryRemoteWorld();
    MemoryRemoteWorld(const MemoryRemoteWorld &) = delete;
    MemoryRemoteWorld &operator=(const MemoryRemoteWorld &) = delete;

    class Device;

    // A device with its own network; the world owns it.
    Device &addDevice(QString name);

    // The server's side. A write is a merge of the fields into the document; every listen of the
    // band sees it.
    void writeDocument(const QString &bandId, const QString &collection, const QString &id, const Json &fields);
    // A deletion on the server (another client, an administrator).
    void deleteDocument(const QString &bandId, const QString &collection, const QString &id);
    std::optional<Json> document(const QString &bandId, const QString &collection, const QString &id) const;
    // The collection's documents by id, fields only.
    std::map<QString, Json> documents(const QString &bandId, const QString &collection) const;

    void putMember(const QString &bandId, const BandMemberInfo &member);

    // Told of every write, read-back and delivery, for a test's step log.
    void setTrace(std::function<void(const QString &)> trace);
    std::vector<BandMemberInfo> members(const QString &bandId) const;

    struct State;

private:
    std::shared_ptr<State> m_state;
    std::vector<std::unique_ptr<Device>> m_devices;
};

class MemoryRemoteWorld::Device {
public:
    struct State;

    Device(std::shared_ptr<MemoryRemoteWorld::State> world, QString name);
    ~Device();

    const QString &name() const;

    // Every hop takes what the function answers (0 when none is set).
    void setLatency(std::function<std::chrono::milliseconds()> latency);
    // Offline, requests and deliveries wait until the device is online again; connectivity
    // listeners hear a cache-only snapshot when it goes and a server one when it comes back.
    void setOnline(bool online);
    bool isOnline() const;
    // Whether this device's own writes come back at once, marked "__pendingWrite".
    void setEchoes(bool echoes);
    // The uid the notes query asks for besides band-visible notes.
    void setOwnerUid(std::function<QString()> ownerUid);

    // Faults for the next calls of any of the device's stores; clearFaults forgets those not met yet
    // and drops the connection of a write that hangs, which then fails.
    void clearFaults();
    void refuseNextPushes(int count);
    void loseNextPushAnswers(int count);
    void loseNextReadBacks(int count);
    // A write answered as accepted that the server does not store.
    void dropNextPushes(int count);
    // A write that lands but never answers (until the faults clear).
    void hangNextPushes(int count);
    void duplicateNextDeliveries(int count);
    // Every open listen of the device fails with the error (the stream goes on).
    void failDocumentListens(const QString &error);
    void failConnectivityListens(const QString &error);
    void failMemberListens(const QString &error);
    // Connectivity listeners hear a cache-only snapshot, or one confirmed by the server.
    void serveCacheSnapshot(bool hasPendingWrites);
    void serveServerSnapshot();
    // The device's open listens of the collection hear the list as given, after one hop.
    void deliver(const QString &collection, DocumentList documents);
    // The device's next listen of the collection hears the list as given as its whole set, instead
    // of the set as it stands then: one the server read earlier, or one without removals.
    void answerNextListenWith(const QString &collection, DocumentList documents);

    std::unique_ptr<RemoteEntityStore> entityStore(const QString &collection);
    std::unique_ptr<RemoteMemberStore> memberStore();

    // What the device asked of the server.
    int pushCount() const;
    // Open document listens.
    int openListens() const;
    int openMemberListens() const;
    // Document listens opened since the device was made.
    int listensOpened() const;
    std::vector<Json> pushedFields() const;

private:
    std::shared_ptr<State> m_state;
};
