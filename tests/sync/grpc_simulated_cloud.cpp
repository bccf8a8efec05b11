#include "fakes/fake_firestore_server.h"
#include "fakes/fake_id_token_source.h"
#include "firestore/field_value_json.h"
#include "firestore/grpc_status_error.h"
#include "remote/grpc_cloud_stores.h"
#include "simulated_cloud.h"
#include "support/event_loop.h"
#include "sync_device.h"

#include <QRandomGenerator>
#include <mutex>
#include <thread>

namespace {

// The server answers in real time while the engines run on virtual time: between moves of the
// clock, the run waits until every call started has reached the server and nothing has crossed
// the wire for this many looks this far apart. A call that has not arrived after the longest wait
// never left its client (its stream or client was stopped first).
constexpr int kQuietLooks = 5;
constexpr std::chrono::microseconds kLookApart{200};
constexpr std::chrono::seconds kLongestWait{5};
constexpr std::chrono::milliseconds kQuickestAnswer{10};

const QStringList kUnaryMethods = {QStringLiteral("Commit"), QStringLiteral("GetDocument")};

// Faults hit the server's next calls, whichever device makes them: the server has no notion of
// a device's latency, connectivity or cache, nor of a batch sent twice (its RESET stands in).
class GrpcCloud final : public SimulatedCloud {
public:
    GrpcCloud(VirtualClock &clock, Trace trace) : m_clock(clock), m_trace(std::move(trace))
    {
        m_server.setTrace([this](const QString &line) {
            std::lock_guard lock(m_tracedMutex);
            m_traced << line;
        });
        // Answers take virtual time, as hops of the in-memory cloud do: a push spans steps, and
        // edits land while it is in flight.
        m_server.holdUnaryAnswers();
        answerIn(m_answerEvery);
    }

    ~GrpcCloud() override
    {
        // The clients' calls end before the server goes.
        for (const auto &device : m_devices) {
            if (device->stores)
                device->stores->terminate();
        }
    }

    void connect(int index, SyncDevice &device, ScheduleRandom &random) override
    {
        if (index == 0)
            setPace(random.below(1500));
        const QString token = QStringLiteral("token-d%1").arg(index);
        m_server.addToken(token, device.uid());
        m_server.putDocument(QStringLiteral("bands/%1/members/%2").arg(device.bandId(), device.uid()),
                             FieldMap{{"displayName", device.uid()}, {"role", "leader"}});
        auto &slot = *m_devices.emplace_back(std::make_unique<Device>(token, static_cast<quint32>(random.engine())));
        // Every start is a new run of the application: its own client over its library.
        device.useRemoteStores([this, &slot, &device] {
            if (slot.stores)
                slot.stores->terminate();
            slot.stores = std::make_unique<GrpcCloudStores>(
                m_server.endpoint(), GrpcCloudStores::Services{slot.tokens, m_clock, device.identity(), device.repositories().noteSync()},
                QRandomGenerator(slot.random.generate()));
            return slot.stores->forBand();
        });
    }

    std::map<QString, Json> documents(const QString &bandId, const QString &collection) const override
    {
        std::map<QString, Json> found;
        for (const auto &[id, stored] : m_server.documents(QStringLiteral("bands/%1/%2").arg(bandId, collection)))
            found.emplace(id, jsonFromFieldMap(stored.fields));
        return found;
    }

    // These stores keep no cache of what a stream delivered: a device whose stream was down meets
    // the deletion as a synced row that its next stream's first set lacks.
    bool deleteDocument(const QString &bandId, const QString &collection, const QString &id) override
    {
        m_server.deleteDocument(QStringLiteral("bands/%1/%2/%3").arg(bandId, collection, id));
        return true;
    }

    QString plantFault(int, SyncDevice &, int kind, ScheduleRandom &random) override
    {
        switch (kind) {
        case 0:
            m_server.loseNextAnswers(QStringLiteral("Commit"), 1);
            return QStringLiteral("the server: the next commit lands but its answer is lost");
        case 1:
            m_server.failNextCalls(QStringLiteral("Commit"), 1, GrpcCode::kPermissionDenied, QStringLiteral("Missing or insufficient permissions."));
            return QStringLiteral("the server: the next commit is refused");
        case 2:
            m_server.loseNextAnswers(QStringLiteral("GetDocument"), 1);
            return QStringLiteral("the server: the next read's answer is lost");
        case 3:
            m_server.sendReset();
            return QStringLiteral("the server resets every listen to the full set");
        case 4:
            m_server.resetListenStreams();
            return QStringLiteral("the server resets every listen stream");
        case 5:
            if (random.chance(0.5)) {
                m_server.sendExistenceFilter(1'000'000);
                return QStringLiteral("the server sends every listen a wrong existence count");
            }
            m_server.dropNextWrite();
            return QStringLiteral("the server accepts the next write without storing it");
        case 6: {
            const int burst = 1 + random.below(4);
            for (const QString &method : kUnaryMethods + QStringList{QStringLiteral("Listen")})
                m_server.failNextCalls(method, burst, GrpcCode::kUnavailable, QStringLiteral("the server is unreachable"));
            return QStringLiteral("the server: the next %1 calls of each method fail UNAVAILABLE").arg(burst);
        }
        default: {
            if (random.chance(0.75)) {
                setPace(random.below(3000));
                return QStringLiteral("the server answers every %1 ms").arg(m_answerEvery.count());
            }
            // Past the client's time limit of 30 s, the held calls are cancelled.
            const int seconds = random.below(45);
            answerIn(std::chrono::seconds(seconds));
            return QStringLiteral("the server holds its answers for %1 s").arg(seconds);
        }
        }
    }

    // Answers at once from now on.
    void calm(SyncDevice &) override
    {
        m_answers.cancel();
        m_server.clearFaults();
    }

    bool settle() override
    {
        processPendingEvents();
        if (!moved())
            return passTraceOn();
        const auto giveUp = std::chrono::steady_clock::now() + kLongestWait;
        for (int quiet = 0; quiet < kQuietLooks;) {
            if (std::chrono::steady_clock::now() > giveUp) {
                m_neverSent += unsent();
                break;
            }
            std::this_thread::sleep_for(kLookApart);
            processPendingEvents();
            quiet = moved() ? 0 : quiet + 1;
        }
        passTraceOn();
        return true;
    }

private:
    struct Device {
        Device(const QString &token, quint32 seed) : tokens(QStringList{token}), random(seed) {}
        FakeIdTokenSource tokens;
        QRandomGenerator random;
        std::unique_ptr<GrpcCloudStores> stores;
    };

    void setPace(int maxMillis)
    {
        m_answerEvery = kQuickestAnswer + std::chrono::milliseconds(maxMillis);
        answerIn(m_answerEvery);
    }

    // Gives the held answers after the wait, and then at the server's pace.
    void answerIn(std::chrono::milliseconds wait)
    {
        m_answers = m_clock.singleShot(wait, [this] {
            m_server.answerHeldCalls();
            answerIn(m_answerEvery);
        });
    }

    // What the server traced since the last time, into the run's trace; always false, for settle.
    bool passTraceOn()
    {
        QStringList lines;
        {
            std::lock_guard lock(m_tracedMutex);
            lines.swap(m_traced);
        }
        for (const QString &line : lines)
            m_trace(QStringLiteral("server ") + line);
        return false;
    }

    // Every call asks for a token first.
    int callsStarted() const
    {
        int started = 0;
        for (const auto &device : m_devices)
            started += device->tokens.getCalls + device->tokens.refreshCalls;
        return started;
    }

    // Calls started that the server has not seen yet.
    int unsent() const { return std::max(0, callsStarted() - m_neverSent - m_server.callCount()); }

    // Whether a call started or crossed the wire since the last look, or the wire is not done.
    bool moved()
    {
        const quint64 seen = m_server.activity() + quint64(callsStarted());
        const bool moved = seen != m_seen || !m_server.idle() || unsent() > 0;
        m_seen = seen;
        return moved;
    }

    VirtualClock &m_clock;
    Trace m_trace;
    std::mutex m_tracedMutex;
    QStringList m_traced;
    FakeFirestoreServer m_server;
    std::vector<std::unique_ptr<Device>> m_devices;
    std::chrono::milliseconds m_answerEvery{kQuickestAnswer * 10};
    TimerHandle m_answers;
    quint64 m_seen = 0;
    int m_neverSent = 0;
};

} // namespace

std::unique_ptr<SimulatedCloud> grpcCloud(VirtualClock &clock, Trace trace)
{
    return std::make_unique<GrpcCloud>(clock, std::move(trace));
}
