/*
 * Holds which screen owns the global menu and whether the menu is open. A screen binds its
 * builders, open consults its predicate, and buildItems and buildPinnedControls call the builders
 * anew each time, so no built item or widget is kept. The screen pointer is only compared as an
 * identity, not dereferenced.
 */
#include "shell/menu/global_menu_controller.h"

#include "common/async/after_frame.h"
#include "shell/keyboard/app_shortcut_registry.h"

QString GlobalMenuController::defaultKeysLabel()
{
    return AppShortcutRegistry::universalKeysLabel(IntentKind::ShowMenu);
}

void GlobalMenuController::bind(const void *screen, QString screenName, ItemsBuilder items, std::function<bool()> isActive,
                                std::optional<QString> keysLabel, PinnedControlsBuilder pinnedControls)
{
    // Closing comes before the new fields are stored, while the old screen's builders are still
    // bound. A screen that binds again keeps its menu open.
    if (isOpen() && screen != m_boundScreen)
        close();
    m_boundScreen = screen;
    m_screenName = std::move(screenName);
    m_items = std::move(items);
    m_isActive = std::move(isActive);
    m_keysLabel = keysLabel.value_or(defaultKeysLabel());
    m_pinnedControls = std::move(pinnedControls);
}

void GlobalMenuController::unbind(const void *screen)
{
    // When screen B has bound before screen A unbinds, A's late call is ignored and B's binding
    // survives.
    if (screen == nullptr || screen != m_boundScreen)
        return;
    m_boundScreen = nullptr;
    m_screenName.clear();
    m_items = {};
    m_isActive = {};
    m_pinnedControls = {};
    m_keysLabel = defaultKeysLabel();
    close();
}

void GlobalMenuController::open()
{
    // An empty items builder counts as unbound, so there is nothing to open.
    if (isOpen() || !m_items)
        return;
    if (m_isActive && !m_isActive())
        return;
    m_open.set(true);
}

void GlobalMenuController::close()
{
    m_open.set(false);
}

void GlobalMenuController::toggle()
{
    if (isOpen())
        close();
    else
        open();
}

std::vector<GlobalMenuItem> GlobalMenuController::buildItems() const
{
    return m_items ? m_items() : std::vector<GlobalMenuItem>{};
}

QWidget *GlobalMenuController::buildPinnedControls(QWidget *parent) const
{
    return m_pinnedControls ? m_pinnedControls(parent) : nullptr;
}

void GlobalMenuController::refreshPinnedControls(const void *screen)
{
    if (!isOpen() || screen != m_boundScreen || !m_pinnedControls || m_refreshPending)
        return;
    // The flag stays set until the deferred call runs, so three requests in one frame raise the
    // revision by 1, not 3.
    m_refreshPending = true;
    runAfterFrame(this, [this] {
        m_refreshPending = false;
        m_pinnedRevision.set(m_pinnedRevision.value() + 1);
    });
}

void GlobalMenuController::bumpPinnedControlsRevision()
{
    // This bump is immediate, and unlike refreshPinnedControls it asks neither for the screen nor
    // for pinned controls.
    if (isOpen())
        m_pinnedRevision.set(m_pinnedRevision.value() + 1);
}
