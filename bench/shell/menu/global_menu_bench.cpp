/*
 * Measures opening the global menu with thirty rows, from a simulated F2 to a painted frame. The
 * window, the keyboard shell and a bound screen are set up once; each pass then opens the menu,
 * moves a virtual clock past the reveal and repaints, and closes the menu again with the timer
 * paused.
 */
#include "fakes/virtual_clock.h"
#include "shell/keyboard/app_key_filter.h"
#include "shell/menu/global_menu_item.h"
#include "shell/menu/menu_services.h"
#include "shell/menu_widgets/global_menu_host.h"
#include "shell/menu_widgets/global_menu_overlay.h"
#include "shell/root/app_root.h"
#include "shell/root/page_stack.h"
#include "shell/root/shell_keyboard.h"

#include <QApplication>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

std::vector<GlobalMenuItem> thirtyRows()
{
    std::vector<GlobalMenuItem> items;
    const MenuSection sections[] = {MenuSection::annotate, MenuSection::share, MenuSection::playback, MenuSection::view};
    for (int i = 0; i < 30; ++i) {
        GlobalMenuItem item;
        item.label = QStringLiteral("Command number %1").arg(i);
        item.icon = LucideGlyph::settings;
        // Letters wrap after 26, so rows 26 to 29 repeat Ctrl+A to Ctrl+D.
        item.activators = {KeyCombination::ctrl(Qt::Key_A + i % 26)};
        item.keysLabel = QStringLiteral("Ctrl+%1").arg(QChar('A' + i % 26));
        // Eight rows to a section, with six in the last: row 29 gives index 3. More than 32 rows
        // would run past the array.
        item.section = sections[i / 8];
        items.push_back(item);
    }
    return items;
}

// From F2 at the window to the first frame of the open menu: the items built, the panel laid out
// and painted once.
void BM_F2ToTheMenusFirstFrame(benchmark::State &state)
{
    VirtualClock clock;
    AppKeyFilter keys;
    AppRoot root(clock);
    ShellKeyboard keyboard(root, keys);
    root.resize(1200, 800);
    auto *screen = new QWidget;
    root.pages().push(Route{QStringLiteral("chart"), RouteKind::page, screen});
    root.show();
    QApplication::setActiveWindow(&root);
    (void)QTest::qWaitForWindowExposed(&root);
    GlobalMenuController &menu = keyboard.menu().controller;
    menu.bind(screen, QStringLiteral("Chart View"), thirtyRows, [] { return true; });
    for (auto _ : state) {
        QTest::keyClick(root.windowHandle(), Qt::Key_F2);
        GlobalMenuOverlay *overlay = keyboard.menuHost().openMenu();
        if (!overlay) {
            state.SkipWithError("the menu did not open");
            return;
        }
        // The reveal ends without any real waiting, because the clock is virtual.
        clock.advance(GlobalMenuOverlay::kRevealDuration);
        root.repaint();
        state.PauseTiming();
        menu.close();
        // Deferred deletions are flushed by hand, as no event loop runs here; otherwise closed
        // menus could pile up between passes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_F2ToTheMenusFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace
