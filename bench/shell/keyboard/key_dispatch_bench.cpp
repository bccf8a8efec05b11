/*
 * Times how a key press finds its shortcut among 200 entries registered for one screen. Every
 * benchmark builds the same fixture: key maps on a window and on a child screen, with a text field
 * nested below them. Two benchmarks hand the field and a key straight to the dispatcher, one bound
 * and one unbound; the third shows the window and sends a Qt event through the application filter.
 * Where a match is expected, the fixture's counter is read after the loop to prove that the
 * callback ran.
 */
#include "shell/keyboard/app_key_filter.h"
#include "shell/keyboard/app_shortcut_registry.h"
#include "shell/keyboard/key_dispatcher.h"
#include "shell/keyboard/key_scope.h"
#include "shell/keyboard/text_entry_shortcut_guard.h"
#include "shell/root/focus_key_dispatch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWindow>
#include <benchmark/benchmark.h>

namespace {

// A window whose screen registered 200 entries (command callbacks, as the screens'
// commands are), with the focus in a guarded text field a few levels down.
struct ScreenWithTwoHundredEntries {
    // Declared before the window, so it is destroyed after the widgets and the key maps taken from
    // it.
    AppShortcutRegistry registry;
    QWidget window;
    QLineEdit *field = nullptr;
    int ran = 0;

    ScreenWithTwoHundredEntries()
    {
        std::vector<ShortcutEntry> entries;
        const int keys[] = {Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_D, Qt::Key_E, Qt::Key_G, Qt::Key_H, Qt::Key_I,
                            Qt::Key_J, Qt::Key_K, Qt::Key_L, Qt::Key_M, Qt::Key_N, Qt::Key_O, Qt::Key_P, Qt::Key_Q,
                            Qt::Key_R, Qt::Key_S, Qt::Key_T, Qt::Key_U, Qt::Key_W, Qt::Key_X, Qt::Key_F3, Qt::Key_F4,
                            Qt::Key_F5};
        for (int i = 0; i < 200; ++i) {
            ShortcutEntry entry;
            // 25 keys by 8 variants give 200 distinct combinations: entry 199 takes keys[24], F5,
            // and variant 7, which sets all three modifier bits.
            const int key = keys[i % 25];
            const int variant = i / 25; // eight modifier variants
            entry.activators = {KeyCombination{key, (variant & 1) != 0, (variant & 2) != 0, false, (variant & 4) != 0}};
            entry.keysLabel = QStringLiteral("k%1").arg(i);
            entry.description = QStringLiteral("command %1").arg(i);
            // The callback holds the fixture's address, so the fixture must stay where it was
            // built.
            entry.intent = Intent::callback([this] { ++ran; });
            entries.push_back(entry);
        }
        registry.registerScreen(QStringLiteral("Chart View"), std::move(entries), this);

        KeyScope *root = KeyScope::on(&window);
        root->setKeyMap(AppShortcutRegistry::universalShortcutMap());
        // The entries are mapped on the screen, but the action that runs their callbacks sits on
        // the window above it.
        root->setAction(IntentKind::Callback, {[](const Intent &intent) { intent.runCallback(); }, {}});
        auto *screen = new QWidget(&window);
        KeyScope::on(screen)->setKeyMap(registry.shortcutMapFor(QStringLiteral("Chart View")));
        QWidget *parent = screen;
        for (int depth = 0; depth < 6; ++depth) {
            auto *inner = new QWidget(parent);
            new QVBoxLayout(inner);
            parent = inner;
        }
        field = new QLineEdit(parent);
        TextEntryShortcutGuard::install(field);
    }
};

// The last registered entry: Ctrl+Shift+Meta+F5.
const KeyPress kLastEntry = KeyPress::fromQt(Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier);

void BM_DispatchToTheLastOfTwoHundredEntries(benchmark::State &state)
{
    ScreenWithTwoHundredEntries fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(KeyDispatcher::dispatch(fixture.field, kLastEntry));
    if (fixture.ran == 0)
        state.SkipWithError("the action did not run");
}
BENCHMARK(BM_DispatchToTheLastOfTwoHundredEntries);

// A key event through the application's filter, from the press to the action.
void BM_KeyEventThroughTheApplicationFilter(benchmark::State &state)
{
    ScreenWithTwoHundredEntries fixture;
    AppKeyFilter keys;
    // Kept in a local so that the dispatch stays installed for the whole loop, and is released
    // before the filter and the window.
    const Subscription dispatch = installFocusKeyDispatch(keys, &fixture.window);
    // Showing the window also creates its native handle, which the loop sends to.
    fixture.window.show();
    QApplication::setActiveWindow(&fixture.window);
    fixture.field->setFocus();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier);
        QApplication::sendEvent(fixture.window.windowHandle(), &press);
    }
    if (fixture.ran == 0)
        state.SkipWithError("the action did not run");
}
BENCHMARK(BM_KeyEventThroughTheApplicationFilter);

// A key that no map binds travels through every map and is not consumed.
void BM_UnboundKeyTravelsThroughEveryMap(benchmark::State &state)
{
    ScreenWithTwoHundredEntries fixture;
    // Y is not among the 25 keys, so none of the 200 entries can match.
    const KeyPress unbound = KeyPress::fromQt(Qt::Key_Y, Qt::AltModifier);
    for (auto _ : state)
        benchmark::DoNotOptimize(KeyDispatcher::dispatch(fixture.field, unbound));
}
BENCHMARK(BM_UnboundKeyTravelsThroughEveryMap);

} // namespace
