/*
 * Measures the time from creating the application session to painting its tab shell. One library
 * is written to a temporary directory up front, and each iteration opens it with a new window,
 * session and preference store. The time is taken by hand, so writing the library and tearing down
 * the window are not counted.
 */
#include "common/clock.h"
#include "db/app_database.h"
#include "db/data_directory.h"
#include "fakes/memory_preference_store.h"
#include "support/event_loop.h"
#include "ui/app_session.h"
#include "ui/home/app_tab_shell.h"
#include "ui/shell/app_root.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

DataDirectory dataDirectoryAt(const QString &path)
{
    return DataDirectory([path] { return QHash<QString, QString>{{QStringLiteral("STAGEQUIRE_DATA_DIR"), path}}; },
                         [] { return QString(); });
}

// A library from earlier runs: one band, the active one, with 10,000 songs of about 1 KB each.
void writeLibrary(const QString &path, const Clock &clock)
{
    DataDirectory data = dataDirectoryAt(path);
    std::unique_ptr<AppDatabase> database = AppDatabase::connect(data, clock);
    auto fill = [](DbSession &session) {
        session.write({"bands"}, "INSERT INTO bands (id, name, band_code, created_at, updated_at, updated_by) VALUES (?, ?, ?, ?, ?, ?)",
                      {"band", "Wedding Set", "LOCAL1", qint64(1'700'000'000), qint64(1'700'000'000), "local-user"});
        session.write({"settings"}, "INSERT INTO settings (key, value) VALUES ('activeBandId', 'band')", {});
        // 54 characters repeated 20 times, 1,080 in all.
        const QString body = QStringLiteral("{title: Song}\n{key: G}\n[G]Some [C]words of a [D]verse\n").repeated(20);
        for (int i = 0; i < 10'000; ++i) {
            session.write({"songs"},
                          "INSERT INTO songs (id, band_id, title, artist, song_key, tempo, tags_json, chordpro_body, "
                          "updated_at, updated_by, pending_sync) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
                          {QString::number(i), "band", QStringLiteral("Song %1").arg(i), "Artist", "G", 120,
                           R"(["rock","live"])", body, qint64(1'700'000'000), "local-user"});
        }
    };
    awaitTask(database->transaction(std::move(fill)));
    // Waits for the close, so the iterations find a finished file that this connection no longer
    // holds.
    awaitTask(database->close());
}

// From the start of the start-up sequence to the first frame of the tab shell, in process and
// offscreen, over a library of 10,000 songs.
void BM_StartToFirstFrameOfTheTabShell(benchmark::State &state)
{
    QTemporaryDir dir;
    SystemClock clock;
    writeLibrary(dir.path(), clock);
    for (auto _ : state) {
        DataDirectory data = dataDirectoryAt(dir.path());
        MemoryPreferenceStore preferences;
        auto window = std::make_unique<QMainWindow>();
        window->resize(1200, 800);
        window->show();
        // Started after the window is shown, so creating the bare window is left out of the
        // figure.
        QElapsedTimer elapsed;
        elapsed.start();
        auto *session = new AppSession(window.get(), AppSession::Platform{clock, data, preferences});
        // The task is held rather than awaited, because the measurement ends at a visible shell
        // and not at the end of run.
        Task<> run = session->run();
        AppTabShell *shell = nullptr;
        // The root may not exist yet and a shell may exist while hidden, so both are looked up
        // again after each pass of up to 1 ms. The fresh lookup also means isVisible is not called
        // on a pointer from an earlier pass.
        while (shell == nullptr || !shell->isVisible()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            shell = session->root() ? session->root()->findChild<AppTabShell *>() : nullptr;
        }
        // repaint paints before it returns, while update would only post a request and leave the
        // drawing outside the time.
        window->repaint(); // the first frame, drawn now
        // The benchmark library takes seconds: 250,000,000 ns is reported as 0.25.
        state.SetIterationTime(static_cast<double>(elapsed.nsecsElapsed()) / 1e9);
        window.reset();
        // Objects given to deleteLater wait for a deferred-delete event. Sending those now keeps
        // one iteration's teardown out of the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_StartToFirstFrameOfTheTabShell)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which chooses its platform plugin as it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
