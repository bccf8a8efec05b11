/*
 * Themes the whole application: applyTheme sets the palette and the style sheet from one theme.
 * The constructor starts with backstage, so a theme is in place before followTheme switches to the
 * controller's value and tracks its changes through m_themeSubscription.
 */
#include "ui/shell/app_root.h"

#include "settings/theme_mode_controller.h"
#include "ui/shell/page_stack.h"
#include "ui/theme/theme_style.h"

#include <QApplication>

namespace {

void applyTheme(AppThemeChoice choice)
{
    const AppTheme theme = buildAppTheme(choice);
    QApplication::setPalette(themePalette(theme));
    qApp->setStyleSheet(themeStyleSheet(theme));
}

} // namespace

AppRoot::AppRoot(QWidget *parent) : RootLayers(parent), m_pages(new PageStack(layer(RootLayer::pages)))
{
    applyTheme(AppThemeChoice::backstage);
}

void AppRoot::followTheme(ThemeModeController &theme)
{
    applyTheme(theme.value());
    m_themeSubscription = theme.changes().subscribe([](const AppThemeChoice &choice) { applyTheme(choice); });
}
