/*
 * Gives the root widget's key scope the universal key map and an action for each intent handled at
 * the root, each working on one of the services. Services holds references and plain pointers, so
 * what they point to must outlive this object, which is a child of the root.
 */
#include "shell/menu/app_shortcuts.h"

#include "common/async/fire_and_forget.h"
#include "shell/keyboard/app_shortcut_registry.h"
#include "shell/keyboard/key_scope.h"
#include "shell/keyboard/message_bar_host.h"
#include "shell/keyboard/pending_undo.h"
#include "shell/keyboard/route_stack.h"
#include "shell/keyboard/shortcuts_help.h"
#include "shell/menu/global_menu_controller.h"

#include <QWidget>

AppShortcuts::AppShortcuts(QWidget *root, Services services) : QObject(root), m_services(services)
{
    KeyScope *scope = KeyScope::on(root);
    scope->setKeyMap(AppShortcutRegistry::universalShortcutMap());
    scope->setAction(IntentKind::ShowMenu, Action::run([this] {
        if (m_services.menu)
            m_services.menu->toggle();
    }));
    scope->setAction(IntentKind::Cancel, Action::run([this] { maybePop(); }));
    scope->setAction(IntentKind::Confirm, Action::nothing());
    scope->setAction(IntentKind::FocusSearch, Action::nothing());
    scope->setAction(IntentKind::ShowShortcutHelp, Action::run([this] {
        fireAndForget(m_services.help.showShortcutsHelp(std::nullopt), QStringLiteral("universal help"));
    }));
    PendingUndo &undo = m_services.pendingUndo;
    // The lambdas capture the PendingUndo itself, not this object's member, and the armed state is
    // asked for at call time.
    scope->setAction(IntentKind::UndoDelete, Action::run([&undo] { undo.fire(); }, [&undo] { return undo.isArmed(); }));
    // Callback intents, such as those from Command::toShortcutEntry, carry their own function, so
    // this one action serves them all.
    scope->setAction(IntentKind::Callback, {[](const Intent &intent) { intent.runCallback(); }, {}});
}

void AppShortcuts::maybePop()
{
    // Tested before the message bar is touched, so with no page to pop the current message stays.
    if (!m_services.routes.canPop())
        return;
    if (m_services.messageBar)
        m_services.messageBar->hideCurrent();
    m_services.routes.maybePop();
}
