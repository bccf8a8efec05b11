/*
 * Gives a dialog its cancel, confirm and consent keys by filling the dialog's KeyScope with a key
 * map and three actions. The options pick the form once, in the constructor: the map decides which
 * keys raise an intent, and the actions read the stored options when they run. With a consent
 * delay the object starts unarmed until a timer on the given clock arms it.
 */
#include "shell/keyboard/keyboard_dialog_bindings.h"

#include "common/errors.h"
#include "shell/keyboard/key_scope.h"

#include <QWidget>

namespace {

void runIfGiven(const std::function<void()> &callback)
{
    if (callback)
        callback();
}

} // namespace

KeyboardDialogBindings *KeyboardDialogBindings::install(QWidget *dialog, Options options)
{
    // The dialog becomes the QObject parent, so it owns the bindings and deletes them.
    return new KeyboardDialogBindings(dialog, std::move(options));
}

KeyboardDialogBindings::KeyboardDialogBindings(QWidget *dialog, Options options)
    : QObject(dialog), m_dialog(dialog), m_options(std::move(options))
{
    using K = KeyCombination;
    KeyMap map;
    map.bind(K::plain(Qt::Key_Escape), IntentKind::Cancel);
    if (m_options.consent) {
        map.bind(K::plain(Qt::Key_Y), IntentKind::Consent);
    } else {
        if (m_options.confirmOnEnter) {
            // Qt names the main Enter key Key_Return and the keypad one Key_Enter, so each confirm
            // binding is made twice.
            map.bind(K::plain(Qt::Key_Return), IntentKind::Confirm);
            map.bind(K::plain(Qt::Key_Enter), IntentKind::Confirm);
        }
        map.bind(K::ctrl(Qt::Key_Return), IntentKind::Confirm);
        map.bind(K::ctrl(Qt::Key_Enter), IntentKind::Confirm);
    }
    KeyScope *scope = KeyScope::on(dialog);
    // This replaces the scope's whole map, so keys bound on the dialog's scope earlier are lost.
    scope->setKeyMap(std::move(map));
    scope->setAction(IntentKind::Cancel, Action::run([this] { runIfGiven(m_options.onCancel); }));
    // In the consent form a confirm request from an outer map is taken and ignored.
    scope->setAction(IntentKind::Confirm, Action::run([this] {
        if (!m_options.consent)
            runIfGiven(m_options.onConfirm);
    }));
    scope->setAction(IntentKind::Consent, Action::run([this] { confirmIfArmed(); }));

    if (m_options.consent && m_options.armDelay.count() > 0) {
        if (!m_options.clock)
            throw ArgumentError(QStringLiteral("an arming delay needs a clock"));
        // m_armed is true by default, so only a consent form with a positive delay has to wait.
        m_armed = false;
        m_armTimer = m_options.clock->singleShot(m_options.armDelay, [this] { m_armed = true; });
    }
    if (m_options.confirmOnEnter && m_options.autofocus)
        dialog->setFocusPolicy(Qt::StrongFocus);
}

void KeyboardDialogBindings::takeFocus()
{
    if (m_options.confirmOnEnter && m_options.autofocus)
        m_dialog->setFocus(Qt::OtherFocusReason);
}

void KeyboardDialogBindings::confirmIfArmed()
{
    // A consent request that comes before arming ends here without a callback.
    if (m_armed && m_options.consent)
        runIfGiven(m_options.onConfirm);
}
