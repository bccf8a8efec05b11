/*
 * Builds the page stack and its message bar, and styles the whole application. A default theme is
 * set at construction, and followTheme replaces it with the controller's current one and then each
 * new one.
 */
#include "shell/root/app_root.h"

#include "settings/theme_mode_controller.h"
#include "shell/root/page_stack.h"
#include "shell/root/shell_message_bar.h"
#include "shell/theme/theme_style.h"

#include <QApplication>

namespace {

void applyTheme(AppThemeChoice choice)
{
    const AppTheme theme = buildAppTheme(choice);
    // Palette and style sheet come from the same theme and are replaced together.
    QApplication::setPalette(themePalette(theme));
    qApp->setStyleSheet(themeStyleSheet(theme));
}

} // namespace

AppRoot::AppRoot(Clock &clock, QWidget *parent)
    : RootLayers(parent), m_clock(clock), m_pages(new PageStack(layer(RootLayer::pages))),
      m_messages(std::make_unique<ShellMessageBar>(clock, *m_pages))
{
    applyTheme(AppThemeChoice::backstage);
}

AppRoot::~AppRoot() = default;

void AppRoot::followTheme(ThemeModeController &theme)
{
    applyTheme(theme.value());
    m_themeSubscription = theme.changes().subscribe([](const AppThemeChoice &choice) { applyTheme(choice); });
}
