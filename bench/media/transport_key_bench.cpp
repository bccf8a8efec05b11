/*
 * Times a keyboard shortcut from its delivery to the window until the changed transport has been
 * repainted. The key press reaches a fake audio back end that records the call; the benchmark then
 * publishes the matching state change itself and runs the event loop until the button's tooltip
 * reads differently. Each iteration toggles the state the one before it left, so every press needs
 * its own state change.
 */
#include "fakes/fake_audio_backend.h"
#include "fakes/fake_reference_player.h"
#include "fakes/virtual_clock.h"
#include "iteration_times.h"
#include "media/local_audio_player_controller.h"
#include "shell/keyboard/app_key_filter.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/player/global_player_keys.h"
#include "shell/player/mini_player_bar.h"
#include "shell/root/app_root.h"
#include "shell/widgets/icon_button.h"
#include "support/event_loop.h"
#include "timed_application.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLayout>
#include <QWindow>
#include <benchmark/benchmark.h>

namespace {

using namespace std::chrono_literals;

// Ctrl+Space with a local file playing, delivered to the window as the platform delivers keys,
// until the transport under the pages shows the new state in a painted frame. The audio back end
// answers the pause or resume with its state change on the next event, as the platform's player
// reports it; the counter is the UI thread's busy time over it.
void BM_CtrlSpaceToTransportPainted(benchmark::State &state)
{
    VirtualClock clock;
    AppKeyFilter keys;
    AppRoot root(clock);
    FakeAudioBackend backend;
    LocalAudioPlayerController local(backend, clock);
    FakeReferencePlayer youtube;
    FakeReferencePlayer spotify;
    ValueHolder<bool> videoHidden{false};
    GlobalPlayerKeys playerKeys(keys, GlobalPlayerKeys::Players{{&youtube, &spotify, &local}, &youtube},
                                GlobalPlayerKeys::Video{nullptr, videoHidden}, [] { return false; });
    auto *bar = new MiniPlayerBar({&youtube, &spotify, &local}, clock);
    // The layout makes the bar a child of the pages layer, which then deletes it.
    root.layer(RootLayer::pages)->layout()->addWidget(bar);
    root.resize(1200, 800);
    root.show();
    QApplication::setActiveWindow(&root);
    awaitTask(local.play(QStringLiteral("/music/blue-moon.mp3"), QStringLiteral("song-1"), QStringLiteral("Blue Moon")));
    // Puts the transport at 1:03 of a 3:07.4 file and playing, so the first key press finds
    // something to pause.
    backend.player->events().durationChanged.publish(187'400ms);
    backend.player->events().positionChanged.publish(63'000ms);
    backend.player->events().playingChanged.publish(true);
    processPendingEvents();
    auto *playPause = bar->findChild<IconButton *>(QStringLiteral("miniPlayerPlayPause"));
    if (playPause == nullptr || !playPause->isVisible()) {
        state.SkipWithError("the transport shows no play or pause button");
        return;
    }
    // The tooltip's message stands for the state shown. It must differ between playing and paused,
    // or the wait below runs into its limit.
    const auto shownState = [playPause] { return playPause->findChild<ShortcutTooltip *>()->message(); };
    IterationTimes times;
    double busyMs = 0;
    for (auto _ : state) {
        const QString before = shownState();
        TimedApplication::instance().resetTimes();
        QElapsedTimer started;
        started.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));
        QApplication::sendEvent(root.windowHandle(), &press);
        // sendEvent returns after the key was handled, so the last recorded call is the one this
        // press caused. From playing that is a pause, and false is published below; after "resume"
        // it is true.
        const bool playing = backend.player->calls.last() == QStringLiteral("resume");
        QMetaObject::invokeMethod(
            &root, [&backend, playing] { backend.player->events().playingChanged.publish(playing); }, Qt::QueuedConnection);
        while (shownState() == before) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            // Ends the benchmark with an error after five seconds instead of waiting forever.
            if (started.elapsed() > 5'000) {
                state.SkipWithError("the transport never changed");
                return;
            }
        }
        // repaint draws at once, where update would only schedule it, so the frame falls inside
        // the measured time.
        root.repaint();
        times.stop(state, started);
        busyMs += double(TimedApplication::instance().busy().count()) / 1e6;
        // Sent after the time and the busy figure were taken, so the release counts in neither and
        // the next press starts with the key up.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));
        QApplication::sendEvent(root.windowHandle(), &release);
    }
    times.report(state);
    state.counters["ui_busy_ms"] = benchmark::Counter(busyMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CtrlSpaceToTransportPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
