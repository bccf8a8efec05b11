/*
 * Gathers what the stage needs from the app's context and starts the stage's task without waiting
 * for it, so the caller goes on while the stage is open.
 */
#include "screens/stage/stage_opener.h"

#include "common/async/fire_and_forget.h"
#include "screens/pdf/pdf_chart_services.h"
#include "settings/chart_font_controller.h"
#include "settings/theme_mode_controller.h"
#include "shell/root/app_root.h"
#include "shell/root/page_stack.h"
#include "shell/root/shell_keyboard.h"
#include "shell/root/shell_message_bar.h"

void openStagePage(const AppScreenContext &app, PerformanceArguments arguments)
{
    AppRoot &root = app.root;
    // Message bar, clock and repositories are passed as references and the chart font as a
    // pointer, so they must outlive the stage. The theme is read once here, while the font goes in
    // as its holder so that later changes reach an open stage.
    PerformanceScreen::Services services{.shortcuts = screenShortcutsOf(app),
                                         .messages = root.messages(),
                                         .clock = app.clock,
                                         .repositories = app.repositories,
                                         .theme = app.theme.value(),
                                         .chartFont = &app.chartFont.changes(),
                                         .keepAwake = app.keepAwake,
                                         .fullScreen = app.fullScreen,
                                         .pdf = pdfChartServicesOf(app),
                                         .dock = app.dockFootprint};
    fireAndForget(openPerformanceScreen(PageContext{root.pages(), root.messages()}, std::move(services), std::move(arguments)),
                  QStringLiteral("stage"));
}
