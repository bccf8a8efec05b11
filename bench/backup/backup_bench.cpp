#include "backup/cloud_backup_service.h"
#include "backup/device_identity.h"
#include "backup/rest_backup_store.h"
#include "data/repository/band_repository.h"
#include "data/repository/local_identity.h"
#include "data/repository/membership_repository.h"
#include "data/snapshot/library_snapshot_service.h"
#include "data/sqlite_repositories.h"
#include "fakes/fake_auth_service.h"
#include "fakes/fake_storage_server.h"
#include "process_status.h"
#include "run_benchmarks.h"
#include "seeded_library.h"
#include "settings/band_state.h"
#include "support/event_loop.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTextStream>
#include <benchmark/benchmark.h>

namespace {

const QString kServeStorage = QStringLiteral("--serve-storage");
const QString kUser = QStringLiteral("U");

// Starts the resident high-water mark afresh at the current size.
void resetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The store the service uploads through, noting how far above its start the resident size rose
// during each upload.
class PeakMeasuringStore final : public RemoteBackupStore {
public:
    explicit PeakMeasuringStore(RemoteBackupStore &store) : m_store(store) {}

    qint64 uploadPeakBytes = 0;

    Task<std::vector<DeviceSnapshotSummary>> listSnapshots(QString userId) override { return m_store.listSnapshots(std::move(userId)); }
    Task<> upload(QString localFile, DeviceSnapshotSummary summary, QString userId) override
    {
        resetPeakResident();
        const qint64 before = statusBytes("VmRSS");
        co_await m_store.upload(std::move(localFile), std::move(summary), std::move(userId));
        uploadPeakBytes = std::max(uploadPeakBytes, statusBytes("VmHWM") - before);
    }
    Task<> download(QString localFile, QString slotId, QString userId) override
    {
        return m_store.download(std::move(localFile), std::move(slotId), std::move(userId));
    }
    Task<> deleteSlot(QString slotId, QString userId) override { return m_store.deleteSlot(std::move(slotId), std::move(userId)); }

private:
    RemoteBackupStore &m_store;
};

// The storage fake in a child process of this program, so that what it holds of the uploads is
// not counted in this process's memory.
class StorageServerProcess {
public:
    StorageServerProcess()
    {
        m_process.start(QCoreApplication::applicationFilePath(), {kServeStorage});
        m_process.waitForReadyRead(10'000);
        const QStringList address = QString::fromUtf8(m_process.readLine()).trimmed().split(QLatin1Char(' '));
        if (address.size() == 2) {
            base = QUrl(address[0]);
            bucket = address[1];
        }
    }
    ~StorageServerProcess()
    {
        m_process.terminate();
        m_process.waitForFinished(5'000);
    }

    QUrl base;
    QString bucket;

private:
    QProcess m_process;
};

// The 10,000-song library of one cloud band that the user leads, with the cloud backup service
// of the signed-in user over the storage fake on loopback.
struct CloudBackupBench {
    SeededLibrary library{0};
    LocalIdentity identity;
    SqliteRepositories repositories{*library.database, library.clock, identity};
    LibrarySnapshotService snapshots{*library.database, library.clock, [dir = library.dir.path()]() -> Task<QString> { co_return dir; },
                                     [path = library.path()]() -> Task<QString> { co_return path; }};
    UnsyncedBandsController unsynced;
    DeviceIdentity device{repositories.settings()};
    StorageServerProcess server;
    QNetworkAccessManager network;
    FakeAuthService auth{FakeAuthService::user(kUser)};
    RestBackupStore rest{StorageRestClient(network, server.base, server.bucket, library.clock), auth, library.clock};
    PeakMeasuringStore store{rest};
    QTemporaryDir scratch;
    CloudBackupService service{CloudBackupService::Services{device, store, repositories, snapshots, unsynced, library.clock, {}},
                               scratch.path()};

    CloudBackupBench()
    {
        awaitTask(repositories.bands().create(QStringLiteral("The Nomads"), QStringLiteral("NOMAD1"), kUser, QStringLiteral("band")));
        awaitTask(repositories.memberships().create(QStringLiteral("band"), kUser, QStringLiteral("Me"), MembershipRole::Leader, kUser));
    }

    bool serving(benchmark::State &state) const
    {
        if (server.base.isEmpty())
            state.SkipWithError("the storage fake did not start");
        return !server.base.isEmpty();
    }
};

// "Back up this device": the summary, the snapshot of the synced tables, the upload and the index.
void BM_BackUpThisDevice(benchmark::State &state)
{
    CloudBackupBench bench;
    if (!bench.serving(state))
        return;
    qint64 songs = 0;
    for (auto _ : state)
        songs = awaitTask(bench.service.backUpNow(kUser)).library.songCount;
    const std::optional<QByteArray> snapshot =
        awaitTask(StorageRestClient(bench.network, bench.server.base, bench.server.bucket, bench.library.clock)
                      .getBytes(QStringLiteral("token-") + kUser, objectPath(kUser, kAccountSlot)));
    state.counters["songs"] = double(songs);
    state.counters["snapshot_MB"] = snapshot ? double(snapshot->size()) / 1e6 : 0;
    state.counters["upload_peak_MB"] = double(bench.store.uploadPeakBytes) / 1e6;
}
BENCHMARK(BM_BackUpThisDevice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A restore of that backup: the download, its checks, the safety copy and the restore itself.
void BM_RestoreFromTheCloud(benchmark::State &state)
{
    CloudBackupBench bench;
    if (!bench.serving(state))
        return;
    awaitTask(bench.service.backUpNow(kUser));
    for (auto _ : state) {
        const LibraryRestoreResult result = awaitTask(bench.service.restore(kUser, kAccountSlot));
        state.PauseTiming();
        QFile::remove(result.safetyCopyPath);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RestoreFromTheCloud)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The child's side: serves the storage fake until it is ended, its address on the first line.
int serveStorage()
{
    FakeStorageServer server;
    server.acceptedToken = QStringLiteral("token-") + kUser;
    QTextStream(stdout) << server.base().toString() << ' ' << server.bucket() << Qt::endl;
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(kServeStorage))
        return serveStorage();
    return runBenchmarks(argc, argv);
}
