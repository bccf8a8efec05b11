/*
 * Ties a screen widget to the shell's keyboard, route and menu services for as long as this
 * object, the screen's child, lives. The constructor installs the actions, key map and pop guard
 * at once but leaves the menu binding to dependenciesChanged, which runs when the top route or the
 * tab's active flag changes, and once from the event loop. That method compares the new state with
 * the stored one to decide what to do. Refused pops come back through popRefused, and the
 * destructor withdraws what was bound to the menu services.
 */
#include "shell/menu/screen_shortcuts.h"

#include "common/async/fire_and_forget.h"
#include "common/async/owned_task.h"
#include "shell/keyboard/app_shortcut_registry.h"
#include "shell/keyboard/key_scope.h"
#include "shell/keyboard/route_stack.h"
#include "shell/keyboard/shortcuts_help.h"
#include "shell/keyboard/tab_active.h"
#include "shell/menu/menu_services.h"
#include "shell/menu/standard_footer_items.h"

#include <QTimer>
#include <QWidget>

namespace {

OwnedTask<> confirmThenPop(QWidget *screen, ConfirmLeave confirm, RouteStack *routes)
{
    Task<bool> asking = confirm(screen);
    const bool mayLeave = co_await asking;
    if (mayLeave)
        routes->popRouteOf(screen);
}

} // namespace

ScreenShortcuts::ScreenShortcuts(QWidget *screen, Options options, Services services)
    : QObject(screen), m_screen(screen), m_options(std::move(options)), m_services(services)
{
    KeyScope *scope = KeyScope::on(screen);
    const QString name = m_options.screenName;
    scope->setAction(IntentKind::ShowShortcutHelp, Action::run([this, name] {
        fireAndForget(m_services.help.showShortcutsHelp(name), QStringLiteral("screen help"));
    }));
    for (IntentKind kind : {IntentKind::Confirm, IntentKind::Cancel, IntentKind::FocusSearch, IntentKind::ShowMenu,
                            IntentKind::ShowShortcutHelp, IntentKind::UndoDelete, IntentKind::TogglePlayback,
                            IntentKind::ToggleSecondaryPlayback, IntentKind::EditItem, IntentKind::Callback}) {
        if (const Action *action = m_options.actions.find(kind))
            scope->setAction(kind, *action);
    }
    refreshKeyMap();
    m_services.registry.changed().subscribe(this, [this](const QString &changedName) {
        if (changedName == m_options.screenName)
            refreshKeyMap();
    });

    // The registration is kept because the destructor needs it to withdraw exactly this
    // confirmation; it stays unset without a menu or a confirmLeave.
    if (m_options.confirmLeave && m_services.menu)
        m_confirmLeave = m_services.menu->unsavedChanges.bind(m_options.confirmLeave);
    // Both conditions are read at each query: a pop passes only with the menu closed and no
    // confirmLeave set.
    m_services.routes.setPopGuard(screen, PopGuard{[this] {
                                                       const bool menuOpen = m_services.menu && m_services.menu->controller.isOpen();
                                                       return !menuOpen && !m_options.confirmLeave;
                                                   },
                                                   [this] { popRefused(); }});
    connect(&m_services.routes, &RouteStack::topRouteChanged, this, &ScreenShortcuts::dependenciesChanged);
    // The screen is usually placed in its route right after it is made.
    QTimer::singleShot(0, this, &ScreenShortcuts::dependenciesChanged);
}

ScreenShortcuts::~ScreenShortcuts()
{
    if (!m_services.menu)
        return;
    // The bound closures capture this, so the controller has to drop them before the object goes.
    m_services.menu->controller.unbind(this);
    if (m_confirmLeave)
        m_services.menu->unsavedChanges.unbind(*m_confirmLeave);
}

void ScreenShortcuts::refreshPinnedControls()
{
    if (m_services.menu && m_options.pinnedControls)
        m_services.menu->controller.refreshPinnedControls(this);
}

void ScreenShortcuts::refreshKeyMap()
{
    KeyScope::on(m_screen)->setKeyMap(m_services.registry.shortcutMapFor(m_options.screenName));
}

void ScreenShortcuts::dependenciesChanged()
{
    // The nearest flag is looked up again on each run, since the screen may have been placed under
    // another parent; the old flag's connections are cut so that it no longer triggers this
    // object.
    TabActive *flag = TabActive::nearest(m_screen);
    if (flag != m_tabFlag) {
        if (m_tabFlag)
            disconnect(m_tabFlag, nullptr, this, nullptr);
        m_tabFlag = flag;
        if (flag)
            connect(flag, &TabActive::activeChanged, this, &ScreenShortcuts::dependenciesChanged);
    }
    const bool tab = TabActive::of(m_screen);
    const bool current = m_services.routes.isRouteCurrent(m_screen);
    // True only if both tab and route held at the previous run. Two runs in a row with both true
    // bind the menu once; leaving the tab and returning binds it again.
    const bool wasShown = m_wasTabActive.value_or(false) && m_wasRouteCurrent;
    if (tab && current && !wasShown)
        bindMenu();
    // An unset optional does not equal false, so the first run never restores the focus; only a
    // tab going from inactive to active does.
    if (tab && m_wasTabActive == false && m_options.restoreFocus)
        m_options.restoreFocus();
    m_wasTabActive = tab;
    m_wasRouteCurrent = current;
}

void ScreenShortcuts::bindMenu()
{
    if (!m_services.menu)
        return;
    const auto items = [this] {
        std::vector<GlobalMenuItem> all = m_options.menuItems ? m_options.menuItems() : std::vector<GlobalMenuItem>{};
        const QString name = m_options.screenName;
        std::vector<GlobalMenuItem> footer = standardFooterItems(*m_services.menu, name, m_screen, [this, name] {
            fireAndForget(m_services.help.showShortcutsHelp(name), QStringLiteral("screen help"));
        });
        all.insert(all.end(), std::make_move_iterator(footer.begin()), std::make_move_iterator(footer.end()));
        return all;
    };
    m_services.menu->controller.bind(this, m_options.screenName, items, [this] { return isActive(); },
                                     m_options.menuKeysLabel, m_options.pinnedControls);
}

bool ScreenShortcuts::isActive() const
{
    return m_services.routes.isRouteCurrent(m_screen) && TabActive::of(m_screen);
}

void ScreenShortcuts::popRefused()
{
    // An open menu uses up the refused pop: it closes and nothing is asked, so a further pop is
    // needed to reach the confirmation.
    if (m_services.menu && m_services.menu->controller.isOpen()) {
        m_services.menu->controller.close();
        return;
    }
    if (m_options.confirmLeave)
        fireAndForget(confirmThenPop(m_screen, m_options.confirmLeave, &m_services.routes),
                      QStringLiteral("leave confirmation"));
}
