/*
 * Runs a modal panel from its content to a single saved-or-cancelled answer. Buttons and bound
 * keys lead to finish(), which removes the key handler, completes the outcome and closes the
 * panel, in that order; the panel's destruction completes it too. The waiting coroutine then
 * returns the answer. The openers at the end bind a host to the key and tempo dialogs.
 */
#include "screens/key_tempo/key_tempo_panel.h"

#include "common/observable/subscription.h"
#include "shell/dialogs/alert_dialog.h"
#include "shell/keyboard/app_key_filter.h"
#include "shell/keyboard/dialog_actions.h"
#include "shell/keyboard/dialog_outcome.h"
#include "shell/keyboard/keyboard_dialog_bindings.h"
#include "shell/keyboard/modal_layer_host.h"
#include "shell/keyboard/route_stack.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <memory>

Task<bool> runKeyTempoPanel(KeyTempoDialogHost host, KeyTempoPanelContent content)
{
    DialogOutcome<bool> outcome;
    ModalLayerHost *layers = &host.dialogs;
    auto *panel = new AlertDialogPanel(content.title, content.body);
    if (content.width)
        panel->setFixedWidth(*content.width);
    // Held through a shared pointer because finish() is created before the handler is registered,
    // yet must be able to remove it.
    auto handler = std::make_shared<Subscription>();
    auto finish = [layers, panel, outcome, handler](bool saved) {
        // Only the first answer counts; a later call neither closes the panel again nor changes
        // the result.
        if (outcome.isComplete())
            return;
        *handler = Subscription();
        // Completed before the close, so that the panel's destruction, which reports false, cannot
        // come first and turn a save into a cancel.
        outcome.complete(saved);
        layers->closeModal(panel);
    };
    const std::function<bool()> canSave = content.canSave;
    DialogActionsOptions actions;
    actions.confirmLabel = QStringLiteral("Save (Enter)");
    actions.confirmTooltip = QStringLiteral("Save");
    actions.onCancel = [finish] { finish(false); };
    actions.onConfirm = [finish, canSave] {
        // Without a canSave check saving is allowed. When the check refuses, nothing happens and
        // the panel stays open.
        if (!canSave || canSave())
            finish(true);
    };
    auto *row = new QWidget;
    auto *buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    buttons->addWidget(dialogCancelAction(actions.onCancel, actions.cancelLabel, {}, row));
    QPushButton *save = dialogConfirmButton(actions, row);
    save->setObjectName(QStringLiteral("saveButton"));
    buttons->addWidget(save);
    panel->setActions(row);
    if (content.onSaveButton)
        content.onSaveButton(save);

    KeyboardDialogBindings::Options keys;
    keys.onCancel = actions.onCancel;
    // The same action as the Save button's, so Enter goes through canSave as well.
    keys.onConfirm = actions.onConfirm;
    keys.confirmOnEnter = true;
    keys.autofocus = true;
    KeyboardDialogBindings *bindings = KeyboardDialogBindings::install(panel, std::move(keys));
    const RouteStack *routes = &host.routes;
    QPointer<QWidget> shown(panel);
    // At the window: the panel's keys act whichever of its controls has the focus, ahead of their own keys.
    *handler = host.keys.addHandler([shown, routes, onKey = std::move(content.onKey)](const QKeyEvent &event) {
        // Only key presses count, so a release does not act a second time. The key is also passed
        // on when the panel is gone, hidden or not on the current route.
        if (!shown || event.type() != QEvent::KeyPress || !shown->isVisible() || !routes->isRouteCurrent(shown))
            return false;
        return onKey && onKey(event);
    });
    // A panel destroyed without an answer counts as cancelled, so the coroutine is not left
    // waiting. The captures are copies and hold nothing of the coroutine's frame.
    QObject::connect(panel, &QObject::destroyed, [outcome, handler] {
        *handler = Subscription();
        outcome.complete(false);
    });
    host.dialogs.openModal(panel, ModalLayerHost::Options{false, actions.onCancel});
    bindings->takeFocus();
    co_return co_await outcome;
}

// The opener keeps a copy of the host, but the host holds references, so the services behind it
// must outlive the opener. The context widget is ignored.
KeyDialogOpener keyDialogOpener(KeyTempoDialogHost host)
{
    return [host](QWidget *, std::optional<QString> key) { return showKeyDialog(host, std::move(key)); };
}

TempoDialogOpener tempoDialogOpener(KeyTempoDialogHost host)
{
    return [host](QWidget *, std::optional<qint64> bpm, QString time) { return showTempoDialog(host, bpm, std::move(time)); };
}
