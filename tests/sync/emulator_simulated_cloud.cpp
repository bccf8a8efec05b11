#include "fakes/emulator_documents.h"
#include "fakes/fake_id_token_source.h"
#include "fakes/unsigned_token.h"
#include "remote/grpc_cloud_stores.h"
#include "simulated_cloud.h"
#include "support/emulators.h"
#include "support/event_loop.h"
#include "sync_device.h"

#include <atomic>
#include <grpcpp/support/client_interceptor.h>
#include <thread>

namespace {

// The emulator answers in real time while the engines run on virtual time: between moves of the
// clock the run waits until no call of a device is unanswered and nothing crossed the wire for
// this many looks this far apart (the emulator sends a write's changes to the listens a few
// milliseconds after it answered the write). What arrives later is taken at a later move.
constexpr int kQuietLooksOverEmulator = 5;
constexpr std::chrono::milliseconds kLookApartOverEmulator{2};
constexpr std::chrono::seconds kLongestWaitOverEmulator{10};
constexpr std::chrono::seconds kLongestOfflineSpan{40};

// Counts what crosses the wire of every channel made after it was installed: the unary calls
// still unanswered, and every call started, message received and call ended.
class WireWatch final : public grpc::experimental::ClientInterceptorFactoryInterface {
public:
    static WireWatch &installed()
    {
        static WireWatch *watch = [] {
            auto *made = new WireWatch;
            grpc::experimental::RegisterGlobalClientInterceptorFactory(made);
            return made;
        }();
        return *watch;
    }

    grpc::experimental::Interceptor *CreateClientInterceptor(grpc::experimental::ClientRpcInfo *info) override
    {
        return new Counter(*this, info->type() == grpc::experimental::ClientRpcInfo::Type::UNARY);
    }

    int unanswered() const { return m_unanswered.load(); }
    quint64 events() const { return m_events.load(); }

private:
    class Counter final : public grpc::experimental::Interceptor {
    public:
        Counter(WireWatch &watch, bool unary) : m_watch(watch), m_unary(unary) {}
        void Intercept(grpc::experimental::InterceptorBatchMethods *methods) override
        {
            using Hook = grpc::experimental::InterceptionHookPoints;
            if (methods->QueryInterceptionHookPoint(Hook::PRE_SEND_INITIAL_METADATA)) {
                m_watch.m_unanswered += m_unary ? 1 : 0;
                ++m_watch.m_events;
            }
            if (methods->QueryInterceptionHookPoint(Hook::POST_RECV_MESSAGE))
                ++m_watch.m_events;
            if (methods->QueryInterceptionHookPoint(Hook::POST_RECV_STATUS)) {
                m_watch.m_unanswered -= m_unary ? 1 : 0;
                ++m_watch.m_events;
            }
            methods->Proceed();
        }

    private:
        WireWatch &m_watch;
        bool m_unary;
    };

    std::atomic<int> m_unanswered{0};
    std::atomic<quint64> m_events{0};
};

// The schedule's devices against the emulator: a project of this run's own, no injected faults,
// and offline spans in which a device cannot reach the server (its calls find no token).
class EmulatorCloud final : public SimulatedCloud {
public:
    EmulatorCloud(EmulatorAddress address, VirtualClock &clock, Trace trace)
        : m_address(std::move(address)), m_clock(clock), m_trace(std::move(trace)), m_documents(m_address, m_projectId, m_trace),
          m_wire(WireWatch::installed())
    {
    }

    ~EmulatorCloud() override
    {
        for (const auto &device : m_devices) {
            if (device->stores)
                device->stores->terminate();
        }
    }

    void connect(int, SyncDevice &device, ScheduleRandom &random) override
    {
        const QString token = unsignedToken({{"sub", toStdString(device.uid())}, {"user_id", toStdString(device.uid())}});
        auto &slot = *m_devices.emplace_back(std::make_unique<Device>(token, static_cast<quint32>(random.engine())));
        writeMember(device);
        // Every start is a new run of the application: its own client over its library.
        device.useRemoteStores([this, &slot, &device] {
            if (slot.stores)
                slot.stores->terminate();
            slot.stores = std::make_unique<GrpcCloudStores>(
                FirestoreEndpoint{m_address.host, m_address.port, true, m_projectId},
                GrpcCloudStores::Services{slot.tokens, m_clock, device.identity(), device.repositories().noteSync()},
                QRandomGenerator(slot.random.generate()));
            return slot.stores->forBand();
        });
    }

    std::map<QString, Json> documents(const QString &bandId, const QString &collection) const override
    {
        return m_documents.documents(QStringLiteral("bands/%1/%2").arg(bandId, collection));
    }

    // None: the schedules' deletions on the server run over the in-memory cloud and the fake server.
    bool deleteDocument(const QString &, const QString &, const QString &) override { return false; }

    // The emulator takes no injected faults: every fault of the schedule is an offline span of the device.
    QString plantFault(int index, SyncDevice &, int, ScheduleRandom &random) override
    {
        Device &device = *m_devices[index];
        const auto span = std::chrono::milliseconds(1000 + random.below(int(std::chrono::milliseconds(kLongestOfflineSpan).count())));
        device.tokens.signOut();
        device.backOnline = m_clock.singleShot(span, [&device] { device.tokens.signIn(); });
        return QStringLiteral("d%1 cannot reach the server for %2 ms").arg(index).arg(span.count());
    }

    void calm(SyncDevice &) override
    {
        for (const auto &device : m_devices) {
            device->backOnline.cancel();
            device->tokens.signIn();
        }
    }

    bool settle() override
    {
        processPendingEvents();
        if (!moved())
            return false;
        const auto giveUp = std::chrono::steady_clock::now() + kLongestWaitOverEmulator;
        for (int quiet = 0; quiet < kQuietLooksOverEmulator && std::chrono::steady_clock::now() < giveUp;) {
            std::this_thread::sleep_for(kLookApartOverEmulator);
            processPendingEvents();
            quiet = moved() ? 0 : quiet + 1;
        }
        return true;
    }

private:
    struct Device {
        Device(const QString &token, quint32 seed) : tokens(QStringList{token}), random(seed) {}
        FakeIdTokenSource tokens;
        QRandomGenerator random;
        std::unique_ptr<GrpcCloudStores> stores;
        TimerHandle backOnline;
    };

    // Whether a call is unanswered, or anything crossed the wire since the last look.
    bool moved()
    {
        const quint64 seen = m_wire.events();
        const bool moved = seen != m_seen || m_wire.unanswered() > 0;
        m_seen = seen;
        return moved;
    }

    // The band's member document of the device's account, as a leader's: every write is its to make.
    void writeMember(SyncDevice &device)
    {
        m_documents.write(QStringLiteral("bands/%1/members/%2").arg(device.bandId(), device.uid()),
                          Json{{"displayName", toStdString(device.uid())}, {"role", "leader"}});
    }

    EmulatorAddress m_address;
    QString m_projectId = emulatorProjectId();
    VirtualClock &m_clock;
    Trace m_trace;
    EmulatorDocuments m_documents;
    WireWatch &m_wire;
    std::vector<std::unique_ptr<Device>> m_devices;
    quint64 m_seen = 0;
};

} // namespace

std::unique_ptr<SimulatedCloud> emulatorCloud(VirtualClock &clock, Trace trace)
{
    const std::optional<EmulatorAddress> address = emulatorAddress(Emulator::firestore);
    if (!address)
        return nullptr;
    return std::make_unique<EmulatorCloud>(*address, clock, std::move(trace));
}
