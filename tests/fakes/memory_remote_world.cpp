/*
 * Simulates a document server and the devices connected to it, with delays, outages and planned
 * faults, all timed by the given Clock. A push travels one hop, is checked and merged into the
 * shared documents, gets a new version, and is then announced to the listens of that band and
 * collection. Each listen has a mailbox that hands out deliveries in order when they are due and,
 * for documents and members, only while the device is online. Server data and the lists of open
 * listens are shared by all devices, while faults, counters and connection state belong to one
 * device. Nothing is locked, so one thread must drive it all.
 */
#include "fakes/memory_remote_world.h"

#include "common/async/fire_and_forget.h"
#include "common/async/one_shot_signal.h"
#include "common/errors.h"
#include "sync/pushed_write.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <deque>
#include <set>

using namespace std::chrono_literals;

namespace {

using DeviceState = MemoryRemoteWorld::Device::State;

// Deliveries of one listen, in order: each waits for its hop and for the ones before it.
class Mailbox {
public:
    Mailbox(Clock &clock, std::function<bool()> mayDeliver) : m_clock(clock), m_mayDeliver(std::move(mayDeliver)) {}
    // Tells a timer callback that is still running a delivery that its mailbox is gone, through
    // the flag it shares.
    ~Mailbox() { *m_alive = false; }

    void post(std::chrono::milliseconds delay, std::function<void()> deliver)
    {
        // A delivery is never due before the one posted ahead of it. With the clock at 1000, a
        // delay of 50 gives 1050; a post at 1010 with a delay of 10 would give 1020 and is raised
        // to 1050.
        const qint64 due = std::max(m_clock.nowUtcMillis() + delay.count(), m_lastDue);
        m_lastDue = due;
        m_queue.push_back({due, std::move(deliver)});
        pump();
    }

    // Starts the timer for the front delivery unless one is already running. While delivery is not
    // allowed nothing is scheduled and nothing polls, so whoever lifts the block must call this
    // again, as setOnline does.
    void pump()
    {
        if (m_timer.isScheduled() || m_queue.empty() || !m_mayDeliver())
            return;
        // A delivery held back past its time goes out without further delay: due at 1050 with the
        // clock at 1200 gives a wait of 0, not -150.
        const qint64 wait = std::max<qint64>(0, m_queue.front().due - m_clock.nowUtcMillis());
        m_timer = m_clock.singleShot(std::chrono::milliseconds(wait), [this] {
            // Cleared first, so that a post made during the delivery can schedule the next one.
            m_timer = TimerHandle();
            // The device may have gone offline after the timer was set. The delivery then stays at
            // the front of the queue for a later pump.
            if (m_queue.empty() || !m_mayDeliver())
                return;
            // Taken out of the queue before it runs, because the call may post to this queue or
            // destroy it.
            std::function<void()> deliver = std::move(m_queue.front().deliver);
            m_queue.pop_front();
            // The listener may close its listen, and so this mailbox, while it hears the delivery.
            const std::shared_ptr<bool> alive = m_alive;
            // After this call no member may be touched until the copied flag has been checked.
            deliver();
            if (*alive)
                pump();
        });
    }

private:
    struct Delivery {
        qint64 due;
        std::function<void()> deliver;
    };

    Clock &m_clock;
    std::function<bool()> m_mayDeliver;
    std::deque<Delivery> m_queue;
    qint64 m_lastDue = 0;
    TimerHandle m_timer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// A delivery not yet made, with where each document sits in it (a first push of thousands of
// songs folds every write into one delivery).
struct WaitingDelivery {
    DocumentList documents;
    // Index into documents by id. Entries are replaced or appended but not removed, so an index
    // stays right for as long as the delivery waits.
    QHash<QString, std::size_t> positions;
};

struct DocumentListen {
    std::shared_ptr<DeviceState> device;
    QString bandId;
    QString collection;
    std::shared_ptr<StreamChannel<DocumentList>> channel;
    // Ids the device was told of as present (kept by the device across its listens): a document
    // leaving the query comes as a removal.
    std::set<QString> *known = nullptr;
    // Owned by the listen, so when the listen goes its undelivered posts go with it.
    std::unique_ptr<Mailbox> mailbox;
    // The last delivery still waiting, to fold newer changes into.
    std::shared_ptr<WaitingDelivery> waiting;
};

struct ConnectivityListen {
    std::shared_ptr<DeviceState> device;
    QString bandId;
    QString collection;
    std::shared_ptr<StreamChannel<SnapshotConnectivity>> channel;
    std::unique_ptr<Mailbox> mailbox;
};

struct MemberListen {
    std::shared_ptr<DeviceState> device;
    QString bandId;
    std::shared_ptr<StreamChannel<std::vector<BandMemberInfo>>> channel;
    std::unique_ptr<Mailbox> mailbox;
};

// Uses up one planned fault if there is one. A count of zero or less is left alone, so it cannot
// run below zero here.
bool takeOne(int &count)
{
    if (count <= 0)
        return false;
    --count;
    return true;
}

} // namespace

struct MemoryRemoteWorld::State {
    explicit State(Clock &clock) : clock(clock) {}

    Clock &clock;
    // Fields by band, then collection, then document id.
    std::map<QString, std::map<QString, std::map<QString, Json>>> documents;
    std::map<QString, std::map<QString, BandMemberInfo>> members;
    std::vector<std::shared_ptr<DocumentListen>> documentListens;
    std::vector<std::shared_ptr<ConnectivityListen>> connectivityListens;
    std::vector<std::shared_ptr<MemberListen>> memberListens;
    std::function<void(const QString &)> trace;
    // The version of each document's last write, by band/collection/id: what a read tells and a
    // push may name.
    std::map<QString, qint64> versions;
    // One counter for all documents, so no two writes share a version, even across bands.
    qint64 lastVersion = 0;

    // The line is made only when a test traces: a first push of thousands of charts would
    // otherwise build a line per hop that nobody reads.
    template<typename MakeLine>
    void note(MakeLine &&makeLine) const
    {
        if (trace)
            trace(makeLine());
    }

    static QString path(const QString &bandId, const QString &collection, const QString &id)
    {
        return bandId + QLatin1Char('/') + collection + QLatin1Char('/') + id;
    }
    // The version as decimal text, such as "7", or "0" for a document that was never written.
    // Deleting a document leaves its last version in place.
    QByteArray version(const QString &bandId, const QString &collection, const QString &id) const
    {
        const auto found = versions.find(path(bandId, collection, id));
        return QByteArray::number(found == versions.end() ? 0 : found->second);
    }
    // Counts up before storing, so the first write gets 1 and "0" stays free to mean no write.
    void wrote(const QString &bandId, const QString &collection, const QString &id) { versions[path(bandId, collection, id)] = ++lastVersion; }

    void documentChanged(const QString &bandId, const QString &collection, const QString &id);
    void membersChanged(const QString &bandId);
};

struct MemoryRemoteWorld::Device::State {
    std::shared_ptr<MemoryRemoteWorld::State> world;
    QString name;
    std::function<std::chrono::milliseconds()> latency;
    bool online = true;
    // Starts completed because the device starts online. Going offline replaces it with a fresh
    // signal, which coming back completes.
    OneShotSignal onlineAgain = OneShotSignal::completed();
    bool echoes = false;
    std::function<QString()> ownerUid;
    int refusePushes = 0;
    int losePushAnswers = 0;
    int loseReadBacks = 0;
    int hangPushes = 0;
    int dropPushes = 0;
    // Completes when the faults clear: the connection of every hung write drops.
    OneShotSignal hangUp;
    int duplicateDeliveries = 0;
    // Pushes sent but not yet arrived at the server. Listeners are told whether it is above zero.
    int pendingWrites = 0;
    // Completes when the device's last write so far reached the server: writes of one device land
    // in the order they were sent, as over one connection or through one offline queue.
    OneShotSignal lastWriteLanded = OneShotSignal::completed();
    int pushes = 0;
    int listensOpened = 0;
    // By band and collection, what the device's listens delivered as present, as the watch of the
    // gRPC store remembers across reconnections.
    std::map<QString, std::set<QString>> known;
    // By collection, the whole set the next listen hears instead of the set as it stands.
    std::map<QString, DocumentList> nextWholeSets;
    // Shared with the write that lands them, which reads them after its hop.
    std::vector<std::shared_ptr<const Json>> pushed;

    // Asks the latency function anew for each hop, so the delay can vary from one to the next.
    // Without a function a hop takes no time.
    std::chrono::milliseconds hopTime() const { return latency ? latency() : 0ms; }
};

namespace {

Task<> waitOnline(std::shared_ptr<DeviceState> device)
{
    // A loop, since the device may have gone offline again by the time this resumes.
    while (!device->online) {
        // Waits on a copy, because setOnline may put a new signal into the member meanwhile.
        OneShotSignal again = device->onlineAgain;
        co_await again.wait();
    }
}

// One trip over the device's network.
Task<> hop(std::shared_ptr<DeviceState> device)
{
    // Checks the connection at both ends of the trip: an offline device sends nothing, and one
    // that drops while the message is under way gets past this hop only when it is back.
    co_await waitOnline(device);
    OneShotSignal arrived;
    TimerHandle timer = device->world->clock.singleShot(device->hopTime(), [arrived]() mutable { arrived.complete(); });
    co_await arrived.wait();
    co_await waitOnline(device);
}

// Only notes are filtered; other collections are visible to every device. A note is seen by its
// owner or when its visibility is "band". With owner "b", a note of "a" marked "private" is
// hidden. A missing or non-text field counts as empty, so a device whose owner is empty also sees
// notes without an owner.
bool visibleTo(const DeviceState &device, const QString &collection, const Json &fields)
{
    if (collection != QLatin1String("notes"))
        return true;
    const QString owner = device.ownerUid ? device.ownerUid() : QStringLiteral("local-user");
    const auto text = [&](const char *key) {
        const auto it = fields.find(key);
        return it != fields.end() && it->is_string() ? fromStdString(it->get<std::string>()) : QString();
    };
    return text("ownerUid") == owner || text("visibility") == QLatin1String("band");
}

// An empty document with room for the fields: a growing ordered map copies all it holds.
Json documentWithRoom(std::size_t fields)
{
    Json document = Json::object();
    document.get_ref<Json::object_t &>().reserve(fields);
    return document;
}

// Merges the fields into the document, in their order.
void mergeInto(Json &document, const Json &fields)
{
    // A map entry just created by operator[] holds null and must become an object first. Merging
    // keeps fields the caller did not send: {a:1, b:2} with {b:3} gives {a:1, b:3}.
    if (!document.is_object())
        document = documentWithRoom(fields.size());
    for (auto it = fields.begin(); it != fields.end(); ++it)
        document[it.key()] = it.value();
}

DocumentEntry documentEntry(const QString &id, const Json &fields, bool pendingWrite = false)
{
    Json document = documentWithRoom(fields.size());
    mergeInto(document, fields);
    return DocumentEntry{id, std::move(document), pendingWrite};
}

// Fields as a trace line shows them: the id, then the values that tell versions apart.
QString summary(const Json &fields, const QString &id)
{
    const auto text = [&](const char *key) {
        const auto it = fields.find(key);
        if (it == fields.end())
            return QStringLiteral("-");
        return it->is_string() ? fromStdString(it->get<std::string>()).left(24).replace(QLatin1Char('\n'), QLatin1Char(' '))
                               : fromStdString(it->dump());
    };
    QString line = QString(id).left(24).replace(QLatin1Char('\n'), QLatin1Char(' ')).left(8);
    // Only keys the document has are shown. Id "abcdefghij" with title "Intro" and deleted false
    // gives "abcdefgh title=Intro deleted=false".
    for (const char *key : {"title", "name", "body", "chordproBody", "deleted", "updatedAt", "updatedBy"}) {
        if (fields.contains(key))
            line += QStringLiteral(" %1=%2").arg(QLatin1String(key), text(key));
    }
    return line;
}

QString summaries(const DocumentList &documents)
{
    QStringList lines;
    for (const DocumentEntry &document : documents) {
        // An entry without fields stands for a removal.
        if (!document.fields)
            lines << QString(document.id).left(8) + QStringLiteral(" removed");
        else
            lines << summary(*document.fields, document.id) + (document.pendingWrite ? QStringLiteral(" pending") : QString());
    }
    return lines.join(QStringLiteral("; "));
}

void emitConnectivity(MemoryRemoteWorld::State &world, const DeviceState &device, const QString &bandId, const QString &collection,
                      SnapshotConnectivity value)
{
    for (const auto &listen : world.connectivityListens) {
        if (listen->device.get() != &device || listen->bandId != bandId || listen->collection != collection)
            continue;
        // Sent through the mailbox, not straight to the channel, so it keeps its place behind
        // values posted earlier.
        listen->mailbox->post(0ms, [channel = listen->channel, value] { channel->add(value); });
    }
}

// What the device has been told is present.
void rememberDelivered(DocumentListen &listen, const DocumentList &documents)
{
    // Keeps the set equal to the delivered state: a removal erases the id, anything else inserts
    // it. The next listen compares this set with the server's documents to find what it must
    // report as removed.
    for (const DocumentEntry &document : documents) {
        if (!document.fields)
            listen.known->erase(document.id);
        else
            listen.known->insert(document.id);
    }
}

// Posts one document change to a listen, folded into its last waiting delivery when there is one.
void postDocument(MemoryRemoteWorld::State &world, const std::shared_ptr<DocumentListen> &listen, DocumentEntry entry,
                  std::chrono::milliseconds delay)
{
    // Copied before the entry is moved away, since the id is still needed as a key.
    QString id = entry.id;
    if (listen->waiting) {
        WaitingDelivery &waiting = *listen->waiting;
        const auto same = waiting.positions.constFind(id);
        if (same != waiting.positions.cend()) {
            // The newest state replaces the older one in its old place. Changes to A, B and A
            // again reach the listener as one list with the last A, then B.
            waiting.documents[*same] = std::move(entry);
        } else {
            // The size before the append is the index the new entry will have.
            waiting.positions.insert(std::move(id), waiting.documents.size());
            waiting.documents.push_back(std::move(entry));
        }
        // A folded change travels with the waiting delivery at that delivery's time, and its own
        // delay is not used.
        return;
    }
    auto list = std::make_shared<WaitingDelivery>();
    list->positions.insert(std::move(id), 0);
    list->documents.push_back(std::move(entry));
    listen->waiting = list;
    // The duplicate is used up when a new delivery is made, so changes folded into it later are
    // repeated along with it.
    const bool twice = takeOne(listen->device->duplicateDeliveries);
    // The listen owns the mailbox that holds this callback. A shared pointer here would make a
    // cycle and keep a forgotten listen alive.
    std::weak_ptr<DocumentListen> weak = listen;
    MemoryRemoteWorld::State *state = &world;
    auto deliver = [weak, list, twice, state] {
        auto target = weak.lock();
        if (!target)
            return;
        // Closed to folding before the channel hears the list. A change caused by the listener
        // then starts a new delivery instead of altering the one being read.
        if (target->waiting == list)
            target->waiting.reset();
        rememberDelivered(*target, list->documents);
        state->note([&] { return QStringLiteral("net %1 hears %2: %3").arg(target->device->name, target->collection, summaries(list->documents)); });
        target->channel->add(list->documents);
        if (twice)
            target->channel->add(list->documents);
        const DeviceState &device = *target->device;
        // Posted after the documents, so connectivity listeners hear about the connection once the
        // data has gone out. The locked target keeps the listen valid even if the listener has
        // just closed it.
        emitConnectivity(*state, device, target->bandId, target->collection, SnapshotConnectivity{!device.online, device.pendingWrites > 0});
    };
    listen->mailbox->post(delay, std::move(deliver));
}

} // namespace

void MemoryRemoteWorld::State::documentChanged(const QString &bandId, const QString &collection, const QString &id)
{
    // Call this after the stored data has changed, as it reads the new state from here. A missing
    // document is sent as a removal.
    const auto &band = documents[bandId][collection];
    const auto doc = band.find(id);
    for (const auto &listen : documentListens) {
        if (listen->bandId != bandId || listen->collection != collection || !listen->channel->isOpen())
            continue;
        // A document that left the query comes as a removal (harmless for a listener that never had it).
        DocumentEntry entry =
            doc != band.end() && visibleTo(*listen->device, collection, doc->second) ? documentEntry(id, doc->second) : removalEntry(id);
        // Goes to every matching listen, the writing device's own included, each with its own
        // device's latency.
        postDocument(*this, listen, std::move(entry), listen->device->hopTime());
    }
}

void MemoryRemoteWorld::State::membersChanged(const QString &bandId)
{
    // The roster is copied now, so each delivery shows the members as they were at this change.
    // Unlike document changes, these posts are not folded: two quick changes give two full
    // rosters.
    std::vector<BandMemberInfo> roster;
    for (const auto &[uid, member] : members[bandId])
        roster.push_back(member);
    for (const auto &listen : memberListens) {
        if (listen->bandId == bandId && listen->channel->isOpen())
            listen->mailbox->post(listen->device->hopTime(), [channel = listen->channel, roster] { channel->add(roster); });
    }
}

namespace {

template<typename Listen>
void forget(std::vector<std::shared_ptr<Listen>> &listens, const Listen *listen)
{
    // Compares addresses only and does not read through the pointer, so a pointer to a listen that
    // is already gone does no harm.
    std::erase_if(listens, [&](const auto &entry) { return entry.get() == listen; });
}

// Lets go of a listen after one more hop, as a network call does.
template<typename Listen>
Task<> closeListen(std::shared_ptr<MemoryRemoteWorld::State> world, std::shared_ptr<DeviceState> device,
                   std::vector<std::shared_ptr<Listen>> MemoryRemoteWorld::State::*listens, const Listen *listen)
{
    // Forgotten before the wait, so no further change is posted to it while the close is under
    // way. The wait uses a bare timer instead of hop, which lets a close finish on an offline
    // device.
    forget(world.get()->*listens, listen);
    OneShotSignal gone;
    TimerHandle timer = world->clock.singleShot(device->hopTime(), [gone]() mutable { gone.complete(); });
    co_await gone.wait();
}

// Sends one write through its whole life: planned faults and echo at once, then the trip, the
// check, the store and the answer. Failures are thrown only after the trip back, or after the
// hang-up for a hung write, so the caller learns of them as late as over a network.
Task<> pushDocumentFields(std::shared_ptr<DeviceState> device, QString bandId, QString collection, QString id, Json pushedFields,
                          std::optional<QByteArray> onVersion)
{
    auto &world = *device->world;
    ++device->pushes;
    const auto kept = std::make_shared<const Json>(std::move(pushedFields));
    // Recorded before the outcome is known, so refused and stale pushes count too. The shared
    // pointer keeps the fields in place when this vector grows during the waits.
    device->pushed.push_back(kept);
    const Json &fields = *kept;
    // Taken before the first wait, so faults go to pushes in call order. One push can use up
    // several: with one refusal and one lost answer planned, the next push takes both and reports
    // the refusal.
    const bool refused = takeOne(device->refusePushes);
    const bool answerLost = takeOne(device->losePushAnswers);
    const bool hangs = takeOne(device->hangPushes);
    if (device->echoes) {
        // The echo shows the whole document as it would look after the write, not just the pushed
        // fields. It is marked pending and posted without network delay.
        Json shown = world.documents[bandId][collection].count(id) ? world.documents[bandId][collection][id] : Json::object();
        mergeInto(shown, fields);
        for (const auto &listen : world.documentListens) {
            if (listen->device == device && listen->bandId == bandId && listen->collection == collection) {
                postDocument(world, listen, documentEntry(id, shown, true), 0ms);
            }
        }
    }
    ++device->pendingWrites;
    // Each push takes its predecessor's signal and leaves its own for the next. If A is sent
    // before B, B waits for A to land even when its own hop was shorter.
    OneShotSignal earlier = device->lastWriteLanded;
    OneShotSignal landed;
    device->lastWriteLanded = landed;
    co_await hop(device);
    co_await earlier.wait();
    // Counted down on reaching the server, not on the answer, and before the change is announced,
    // so the notices that follow already see the lower count.
    --device->pendingWrites;
    // From here until landed completes there is no wait, so no other push can slip in between the
    // version check and the store.
    const bool exists = world.documents[bandId][collection].count(id) > 0;
    // Without a version the write is not checked. An empty version demands that the document does
    // not exist yet; any other demands that it exists at exactly that version. A push naming "3"
    // is stale when the document is at "5" or has been deleted.
    const bool stale = onVersion && (onVersion->isEmpty() ? exists : !exists || world.version(bandId, collection, id) != *onVersion);
    // As the server checks a write's version before it accepts it.
    const bool dropped = !refused && !stale && takeOne(device->dropPushes);
    world.note([&] {
        return QStringLiteral("net %1 %2 %3/%4: %5")
            .arg(device->name,
                 refused  ? QStringLiteral("is refused")
                 : stale  ? QStringLiteral("finds a newer version of")
                 : dropped ? QStringLiteral("is answered but not stored")
                           : QStringLiteral("writes"),
                 collection, id, summary(fields, id));
    });
    if (!refused && !stale && !dropped) {
        mergeInto(world.documents[bandId][collection][id], fields);
        // Raised in the same step as the merge, so a read cannot pair new fields with an old
        // version.
        world.wrote(bandId, collection, id);
        // The device's cache holds what it wrote, so a later removal reaches it even if no listen was open.
        device->known[bandId + QLatin1Char('/') + collection].insert(id);
        world.documentChanged(bandId, collection, id);
    } else if (device->echoes) {
        world.documentChanged(bandId, collection, id); // the refused, stale or dropped write's echo is taken back
    }
    // Completed whatever the outcome, or the device's next push would wait forever. It comes
    // before the hang, so a hung write does not block later ones.
    landed.complete();
    if (hangs) {
        // The write may already be stored at this point; only its answer hangs. The signal is
        // copied because clearFaults replaces the member. After the hang-up the caller gets
        // UNAVAILABLE, even for a refused or stale write.
        const OneShotSignal hangUp = device->hangUp;
        co_await hangUp.wait();
        throw StateError(QStringLiteral("UNAVAILABLE: the connection dropped"));
    }
    co_await hop(device);
    // A refusal is reported ahead of a stale version, and that ahead of a lost answer. A dropped
    // push with no other fault returns normally, just like a stored one.
    if (refused)
        throw StateError(QStringLiteral("PERMISSION_DENIED: Missing or insufficient permissions."));
    if (stale)
        throw RemoteVersionChanged(id);
    // The caller cannot tell from this error whether the write was stored, and normally it was.
    if (answerLost)
        throw StateError(QStringLiteral("UNAVAILABLE: the answer to the write was lost"));
}

Task<std::optional<RemoteDocument>> fetchServerDocument(std::shared_ptr<DeviceState> device, QString bandId, QString collection, QString id)
{
    co_await hop(device);
    std::optional<RemoteDocument> found;
    const auto &band = device->world->documents[bandId][collection];
    // Fields and version are copied together when the request arrives at the server. Writes that
    // land during the trip back are not in the result, and a push naming this version would then
    // be found stale.
    if (const auto doc = band.find(id); doc != band.end())
        found = RemoteDocument{doc->second, device->world->version(bandId, collection, id)};
    co_await hop(device);
    device->world->note([&] {
        return QStringLiteral("net %1 reads %2/%3: %4").arg(device->name, collection, id, found ? summary(found->fields, id) : QStringLiteral("none"));
    });
    co_return found;
}

Task<std::optional<Json>> readBackDocument(std::shared_ptr<DeviceState> device, QString bandId, QString collection, QString id,
                                           Json pushedUpdatedAt, std::optional<QString> pushedUpdatedBy)
{
    co_await hop(device);
    // Taken on arrival at the server, so with several read-backs under way the first to arrive is
    // the one lost.
    const bool lost = takeOne(device->loseReadBacks);
    std::optional<Json> found;
    const auto &band = device->world->documents[bandId][collection];
    if (const auto doc = band.find(id); doc != band.end())
        found = doc->second;
    co_await hop(device);
    device->world->note([&] {
        return QStringLiteral("net %1 reads back %2/%3%4: %5")
            .arg(device->name, collection, id, lost ? QStringLiteral(" (lost)") : QString(), found ? summary(*found, id) : QStringLiteral("none"));
    });
    if (lost)
        throw StateError(QStringLiteral("UNAVAILABLE: the read-back was lost"));
    if (!found)
        co_return std::nullopt;
    // A missing field is compared as null.
    const auto value = [&](const char *key) { return found->contains(key) ? (*found)[key] : Json(); };
    // An empty result can mean that the document is gone or that it no longer matches the pushed
    // write; the caller cannot tell which.
    if (!matchesPushedWrite(value("updatedAt"), value("updatedBy"), pushedUpdatedAt, pushedUpdatedBy))
        co_return std::nullopt;
    co_return found;
}

class MemoryEntityStore final : public RemoteEntityStore {
public:
    MemoryEntityStore(std::shared_ptr<DeviceState> device, QString collection) : m_device(std::move(device)), m_collection(std::move(collection)) {}

    QString storeName() const override { return QStringLiteral("MemoryEntityStore"); }

    Stream<DocumentList> watchAll(QString bandId) override
    {
        // The callback holds its own copies of the device, collection and band, so the stream does
        // not depend on this store staying alive.
        return Stream<DocumentList>([device = m_device, collection = m_collection, bandId](std::shared_ptr<StreamChannel<DocumentList>> channel) {
            auto world = device->world;
            auto listen = std::make_shared<DocumentListen>();
            listen->device = device;
            listen->bandId = bandId;
            listen->collection = collection;
            listen->channel = channel;
            std::weak_ptr<DeviceState> weakDevice = device;
            listen->mailbox = std::make_unique<Mailbox>(world->clock, [weakDevice] {
                auto owner = weakDevice.lock();
                return owner && owner->online;
            });
            // Registered before the first delivery is made. A write landing during that hop is
            // queued behind the whole set, so it appears in the set and then again as a change.
            world->documentListens.push_back(listen);
            ++device->listensOpened;
            // The whole visible set first, after removals of what the device was told of and is gone;
            // made when it is delivered, as the server answers when the device is reachable.
            listen->known = &device->known[bandId + QLatin1Char('/') + collection];
            MemoryRemoteWorld::State *state = world.get();
            std::optional<DocumentList> given;
            // Extracted, so a planted set serves one listen only and the next hears the stored
            // documents again.
            if (auto planted = device->nextWholeSets.extract(collection))
                given = std::move(planted.mapped());
            listen->mailbox->post(device->hopTime(), [weak = std::weak_ptr(listen), state, given = std::move(given)] {
                auto target = weak.lock();
                if (!target)
                    return;
                const auto &docs = state->documents[target->bandId][target->collection];
                DocumentList first;
                if (given) {
                    // A planted set is sent exactly as given, with no removals added for documents
                    // the device knew.
                    first = *given;
                } else {
                    // Covers documents that went away or became hidden while nobody listened. With
                    // a and b known and b and c stored, the list is a removal of a, then b and c.
                    for (const QString &id : *target->known) {
                        const auto doc = docs.find(id);
                        if (doc == docs.end() || !visibleTo(*target->device, target->collection, doc->second))
                            first.push_back(removalEntry(id));
                    }
                    for (const auto &[id, fields] : docs) {
                        if (visibleTo(*target->device, target->collection, fields))
                            first.push_back(documentEntry(id, fields));
                    }
                }
                // Runs after the loop over known, because it changes that same set and erasing
                // during the loop would break the iteration.
                rememberDelivered(*target, first);
                state->note([&] { return QStringLiteral("net %1 hears all %2: %3").arg(target->device->name, target->collection, summaries(first)); });
                target->channel->add(first);
                const DeviceState &owner = *target->device;
                emitConnectivity(*state, owner, target->bandId, target->collection, SnapshotConnectivity{false, owner.pendingWrites > 0});
            });
            // The closer carries a bare pointer, used only to find the entry to forget, and shared
            // pointers to the world and device that it needs for the final wait.
            return std::function<Task<>()>([world, device, listen = listen.get()] {
                return closeListen<DocumentListen>(world, device, &MemoryRemoteWorld::State::documentListens, listen);
            });
        });
    }

    Stream<SnapshotConnectivity> watchConnectivity(QString bandId) override
    {
        return Stream<SnapshotConnectivity>(
            [device = m_device, collection = m_collection, bandId](std::shared_ptr<StreamChannel<SnapshotConnectivity>> channel) {
                auto world = device->world;
                auto listen = std::make_shared<ConnectivityListen>();
                listen->device = device;
                listen->bandId = bandId;
                listen->collection = collection;
                listen->channel = channel;
                // Delivers even while the device is offline, because going offline is itself
                // something this listen must report. No first value is posted here; one comes with
                // the next document delivery, connection change or served snapshot.
                listen->mailbox = std::make_unique<Mailbox>(world->clock, [] { return true; });
                world->connectivityListens.push_back(listen);
                return std::function<Task<>()>([world, device, listen = listen.get()] {
                    return closeListen<ConnectivityListen>(world, device, &MemoryRemoteWorld::State::connectivityListens, listen);
                });
            });
    }

    Task<std::optional<RemoteDocument>> fetchDocument(QString bandId, QString rowId) override
    {
        return fetchServerDocument(m_device, std::move(bandId), m_collection, std::move(rowId));
    }

    Task<> pushFields(QString bandId, QString rowId, Json fields, std::optional<QByteArray> onVersion) override
    {
        return pushDocumentFields(m_device, std::move(bandId), m_collection, std::move(rowId), std::move(fields), std::move(onVersion));
    }

    Task<std::optional<Json>> confirmWrite(QString bandId, QString rowId, Json pushedUpdatedAt, std::optional<QString> pushedUpdatedBy) override
    {
        return readBackDocument(m_device, std::move(bandId), m_collection, std::move(rowId), std::move(pushedUpdatedAt),
                                std::move(pushedUpdatedBy));
    }

private:
    std::shared_ptr<DeviceState> m_device;
    QString m_collection;
};

Task<> changeMember(std::shared_ptr<DeviceState> device, QString bandId, QString uid, std::function<void(BandMemberInfo::Fields &)> change,
                    bool remove)
{
    co_await hop(device);
    auto &world = *device->world;
    auto &band = world.members[bandId];
    const auto member = band.find(uid);
    const bool found = member != band.end();
    // The change is made between the two hops, when the request is at the server. Removing a
    // member who is not there succeeds quietly, while changing one throws NOT_FOUND after the trip
    // back.
    if (found && remove) {
        band.erase(member);
        world.membersChanged(bandId);
    } else if (found) {
        // The member is rebuilt from a full set of fields given by position. A field added to
        // Fields must be added here as well, or each change resets it to its default.
        BandMemberInfo::Fields fields{member->second.uid(),         member->second.displayName(),  member->second.role(),
                                      member->second.joinedAt(),    member->second.lastSyncedAt(), member->second.previousUids()};
        change(fields);
        member->second = BandMemberInfo(fields);
        world.membersChanged(bandId);
    }
    co_await hop(device);
    if (!found && !remove)
        throw StateError(QStringLiteral("NOT_FOUND: no member document %1 in band %2").arg(uid, bandId));
}

class MemoryMemberStore final : public RemoteMemberStore {
public:
    explicit MemoryMemberStore(std::shared_ptr<DeviceState> device) : m_device(std::move(device)) {}

    Stream<std::vector<BandMemberInfo>> watchMembers(QString bandId) override
    {
        return Stream<std::vector<BandMemberInfo>>([device = m_device, bandId](std::shared_ptr<StreamChannel<std::vector<BandMemberInfo>>> channel) {
            auto world = device->world;
            auto listen = std::make_shared<MemberListen>();
            listen->device = device;
            listen->bandId = bandId;
            listen->channel = channel;
            listen->mailbox = std::make_unique<Mailbox>(world->clock, [weak = std::weak_ptr(device)] {
                auto owner = weak.lock();
                return owner && owner->online;
            });
            world->memberListens.push_back(listen);
            // Copied when the listen opens, unlike the first document set, which is built on
            // delivery. Later changes follow as full rosters of their own.
            std::vector<BandMemberInfo> roster;
            for (const auto &[uid, member] : world->members[bandId])
                roster.push_back(member);
            listen->mailbox->post(device->hopTime(), [channel, roster] { channel->add(roster); });
            return std::function<Task<>()>([world, device, listen = listen.get()] {
                return closeListen<MemberListen>(world, device, &MemoryRemoteWorld::State::memberListens, listen);
            });
        });
    }

    Task<> markSynced(QString bandId, QString uid) override
    {
        Clock &clock = m_device->world->clock;
        return changeMember(
            m_device, std::move(bandId), std::move(uid),
            [&clock](BandMemberInfo::Fields &fields) { fields.lastSyncedAt = QDateTime::fromMSecsSinceEpoch(clock.nowUtcMillis(), Qt::UTC); },
            false);
    }

    Task<> updateRole(QString bandId, QString role, QString uid) override
    {
        return changeMember(m_device, std::move(bandId), std::move(uid), [role](BandMemberInfo::Fields &fields) { fields.role = role; }, false);
    }

    Task<> removeMember(QString bandId, QString uid) override
    {
        // The empty change function is not called, since the removing branch comes first for a
        // member that is found.
        return changeMember(m_device, std::move(bandId), std::move(uid), {}, true);
    }

private:
    std::shared_ptr<DeviceState> m_device;
};

} // namespace

// The clock is kept by reference and must outlive the world and its devices.
MemoryRemoteWorld::MemoryRemoteWorld(Clock &clock) : m_state(std::make_shared<State>(clock)) {}

MemoryRemoteWorld::~MemoryRemoteWorld() = default;

MemoryRemoteWorld::Device &MemoryRemoteWorld::addDevice(QString name)
{
    // Held by pointer, so the returned reference stays valid when more devices are added.
    m_devices.push_back(std::make_unique<Device>(m_state, std::move(name)));
    return *m_devices.back();
}

// Writes straight to the server with no hop, version check or planned fault. It still gives the
// document a new version, and listeners hear of it after their own latency.
void MemoryRemoteWorld::writeDocument(const QString &bandId, const QString &collection, const QString &id, const Json &fields)
{
    mergeInto(m_state->documents[bandId][collection][id], fields);
    m_state->wrote(bandId, collection, id);
    m_state->documentChanged(bandId, collection, id);
}

void MemoryRemoteWorld::deleteDocument(const QString &bandId, const QString &collection, const QString &id)
{
    // Takes the document itself away, which listeners hear as a removal. A document that does not
    // exist causes no delivery.
    if (m_state->documents[bandId][collection].erase(id) > 0)
        m_state->documentChanged(bandId, collection, id);
}

std::optional<Json> MemoryRemoteWorld::document(const QString &bandId, const QString &collection, const QString &id) const
{
    // operator[] adds an empty entry for an unknown band or collection, so asking about one gives
    // no result instead of an error.
    const auto &band = m_state->documents[bandId][collection];
    const auto doc = band.find(id);
    return doc == band.end() ? std::nullopt : std::optional(doc->second);
}

std::map<QString, Json> MemoryRemoteWorld::documents(const QString &bandId, const QString &collection) const
{
    return m_state->documents[bandId][collection];
}

void MemoryRemoteWorld::setTrace(std::function<void(const QString &)> trace)
{
    m_state->trace = std::move(trace);
}

void MemoryRemoteWorld::putMember(const QString &bandId, const BandMemberInfo &member)
{
    m_state->members[bandId].insert_or_assign(member.uid(), member);
    m_state->membersChanged(bandId);
}

std::vector<BandMemberInfo> MemoryRemoteWorld::members(const QString &bandId) const
{
    std::vector<BandMemberInfo> roster;
    for (const auto &[uid, member] : m_state->members[bandId])
        roster.push_back(member);
    return roster;
}

MemoryRemoteWorld::Device::Device(std::shared_ptr<MemoryRemoteWorld::State> world, QString name) : m_state(std::make_shared<State>())
{
    m_state->world = std::move(world);
    m_state->name = std::move(name);
}

MemoryRemoteWorld::Device::~Device() = default;

const QString &MemoryRemoteWorld::Device::name() const
{
    return m_state->name;
}

void MemoryRemoteWorld::Device::setLatency(std::function<std::chrono::milliseconds()> latency)
{
    m_state->latency = std::move(latency);
}

void MemoryRemoteWorld::Device::setOnline(bool online)
{
    // More than a shortcut: going offline twice would replace the signal that waiting calls
    // already hold, and they would not wake when the device returns.
    if (m_state->online == online)
        return;
    m_state->online = online;
    auto &world = *m_state->world;
    for (const auto &listen : world.connectivityListens) {
        if (listen->device == m_state)
            listen->mailbox->post(0ms, [channel = listen->channel, value = SnapshotConnectivity{!online, m_state->pendingWrites > 0}] {
                channel->add(value);
            });
    }
    if (!online) {
        // Calls that reach waitOnline from now on wait on this fresh signal.
        m_state->onlineAgain = OneShotSignal();
        return;
    }
    m_state->onlineAgain.complete();
    // Pumping stopped while the device was offline, so each mailbox needs a push to start again.
    // Overdue deliveries then go out in their old order.
    for (const auto &listen : world.documentListens) {
        if (listen->device == m_state)
            listen->mailbox->pump();
    }
    for (const auto &listen : world.memberListens) {
        if (listen->device == m_state)
            listen->mailbox->pump();
    }
}

bool MemoryRemoteWorld::Device::isOnline() const
{
    return m_state->online;
}

void MemoryRemoteWorld::Device::setEchoes(bool echoes)
{
    m_state->echoes = echoes;
}

void MemoryRemoteWorld::Device::setOwnerUid(std::function<QString()> ownerUid)
{
    // Asked at each visibility check, so the answer may change over time. A new answer sends
    // nothing by itself and takes effect with the next change or listen.
    m_state->ownerUid = std::move(ownerUid);
}

void MemoryRemoteWorld::Device::clearFaults()
{
    m_state->refusePushes = 0;
    m_state->losePushAnswers = 0;
    m_state->loseReadBacks = 0;
    m_state->hangPushes = 0;
    m_state->dropPushes = 0;
    m_state->duplicateDeliveries = 0;
    // The fresh signal is in place before the old one completes, so a push that hangs afterwards
    // waits for the next clearing. Latency, echoes, connection state and planted sets are left as
    // they are.
    std::exchange(m_state->hangUp, OneShotSignal()).complete();
}

void MemoryRemoteWorld::Device::refuseNextPushes(int count)
{
    // Adds to what is still planned: asking for 2 and then 1 refuses the next 3 pushes.
    m_state->refusePushes += count;
}

void MemoryRemoteWorld::Device::loseNextPushAnswers(int count)
{
    m_state->losePushAnswers += count;
}

void MemoryRemoteWorld::Device::loseNextReadBacks(int count)
{
    m_state->loseReadBacks += count;
}

void MemoryRemoteWorld::Device::dropNextPushes(int count)
{
    // Used up only by a push that would otherwise be stored; refused and stale pushes leave the
    // count alone.
    m_state->dropPushes += count;
}

void MemoryRemoteWorld::Device::hangNextPushes(int count)
{
    m_state->hangPushes += count;
}

void MemoryRemoteWorld::Device::duplicateNextDeliveries(int count)
{
    // Applies to change and echo deliveries. A listen's first whole set and lists sent with
    // deliver are not doubled and use up nothing.
    m_state->duplicateDeliveries += count;
}

void MemoryRemoteWorld::Device::failDocumentListens(const QString &error)
{
    // Copied first: a listener may cancel (and so forget its listen) while it hears the error.
    const auto listens = m_state->world->documentListens;
    // Errors go straight to the channel, past the mailbox, so they arrive ahead of queued
    // deliveries and also while the device is offline.
    for (const auto &listen : listens) {
        if (listen->device == m_state)
            listen->channel->addError(std::make_exception_ptr(StateError(error)));
    }
}

void MemoryRemoteWorld::Device::failConnectivityListens(const QString &error)
{
    // Copied for the same reason as the document listens: a cancel during the loop changes the
    // original list.
    const auto listens = m_state->world->connectivityListens;
    for (const auto &listen : listens) {
        if (listen->device == m_state)
            listen->channel->addError(std::make_exception_ptr(StateError(error)));
    }
}

void MemoryRemoteWorld::Device::failMemberListens(const QString &error)
{
    const auto listens = m_state->world->memberListens;
    for (const auto &listen : listens) {
        if (listen->device == m_state)
            listen->channel->addError(std::make_exception_ptr(StateError(error)));
    }
}

void MemoryRemoteWorld::Device::serveCacheSnapshot(bool hasPendingWrites)
{
    // Only the report is made; the device stays online if it was. It reaches the connectivity
    // listens of every band and collection on this device.
    for (const auto &listen : m_state->world->connectivityListens) {
        if (listen->device == m_state)
            listen->mailbox->post(0ms, [channel = listen->channel, hasPendingWrites] { channel->add(SnapshotConnectivity{true, hasPendingWrites}); });
    }
}

void MemoryRemoteWorld::Device::deliver(const QString &collection, DocumentList documents)
{
    // Sends the list as it is to this collection's listens in all bands. Stored documents are not
    // changed and the ids are not remembered as known, so a later listen owes no removal for them.
    for (const auto &listen : m_state->world->documentListens) {
        if (listen->device == m_state && listen->collection == collection)
            listen->mailbox->post(m_state->hopTime(), [channel = listen->channel, documents] { channel->add(documents); });
    }
}

void MemoryRemoteWorld::Device::answerNextListenWith(const QString &collection, DocumentList documents)
{
    // Kept by collection alone, so the first listen to open on it takes the set, whatever its
    // band. A second call before that replaces the first.
    m_state->nextWholeSets.insert_or_assign(collection, std::move(documents));
}

void MemoryRemoteWorld::Device::serveServerSnapshot()
{
    for (const auto &listen : m_state->world->connectivityListens) {
        // The pending flag is worked out now, not when the listener hears it.
        if (listen->device == m_state)
            listen->mailbox->post(0ms, [channel = listen->channel, pending = m_state->pendingWrites > 0] {
                channel->add(SnapshotConnectivity{false, pending});
            });
    }
}

std::unique_ptr<RemoteEntityStore> MemoryRemoteWorld::Device::entityStore(const QString &collection)
{
    // Each call makes a new store over the same device state, so faults, counters and known ids
    // are shared between stores.
    return std::make_unique<MemoryEntityStore>(m_state, collection);
}

std::unique_ptr<RemoteMemberStore> MemoryRemoteWorld::Device::memberStore()
{
    return std::make_unique<MemoryMemberStore>(m_state);
}

int MemoryRemoteWorld::Device::pushCount() const
{
    return m_state->pushes;
}

int MemoryRemoteWorld::Device::openListens() const
{
    const auto &world = *m_state->world;
    // A listen stops counting as soon as its close begins, before the closing hop has passed.
    // Connectivity listens are not included.
    return int(std::count_if(world.documentListens.begin(), world.documentListens.end(), [&](const auto &l) { return l->device == m_state; }));
}

int MemoryRemoteWorld::Device::openMemberListens() const
{
    const auto &world = *m_state->world;
    return int(std::count_if(world.memberListens.begin(), world.memberListens.end(), [&](const auto &l) { return l->device == m_state; }));
}

int MemoryRemoteWorld::Device::listensOpened() const
{
    // Counts every document listen opened so far and does not go down on a close, so a test can
    // spot a reopened one.
    return m_state->listensOpened;
}

std::vector<Json> MemoryRemoteWorld::Device::pushedFields() const
{
    // Copies in call order, one for each push, whether it was stored or not.
    std::vector<Json> pushed;
    for (const auto &fields : m_state->pushed)
        pushed.push_back(*fields);
    return pushed;
}
