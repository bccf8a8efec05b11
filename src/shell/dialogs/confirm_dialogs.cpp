/*
 * Turns confirmation requests into alert specs and awaits showAlert for the answer. The
 * destructive variant chains two alerts and opens the second only after the first was confirmed
 * and its caller survived the wait.
 */
#include "shell/dialogs/confirm_dialogs.h"

#include "shell/dialogs/alert_dialog.h"
#include "shell/widgets/bullet_list.h"

#include <QLabel>
#include <QPointer>

Task<bool> showKeyboardConfirmDialog(ModalLayerHost &host, ConfirmDialogRequest request)
{
    QWidget *content = request.content;
    // The message is used only without ready-made content; showAlert's panel becomes the parent of
    // either widget.
    if (!content) {
        auto *message = new QLabel(request.message);
        message->setWordWrap(true);
        content = message;
    }
    AlertSpec alert;
    alert.title = request.title;
    alert.content = content;
    alert.actions.confirmLabel = request.confirmLabel;
    alert.actions.confirmKey = DialogConfirmKey::Enter;
    alert.actions.destructive = request.destructive;
    alert.keys.confirmOnEnter = true;
    alert.keys.autofocus = true;
    co_return co_await showAlert(host, std::move(alert));
}

Task<bool> showDestructiveConfirmDialog(ModalLayerHost &host, QWidget *caller, DestructiveConfirmRequest request)
{
    // The caller can be destroyed while the first alert is open, so it is tracked by a guarded
    // pointer.
    QPointer<QWidget> callerAlive = caller;
    ConfirmDialogRequest first;
    first.title = request.title;
    first.confirmLabel = request.confirmLabel;
    first.content = new BulletList(request.items);
    first.destructive = true;
    const bool confirmed = co_await showKeyboardConfirmDialog(host, std::move(first));
    // Checked before the second alert is built, so a refusal or a vanished caller asks nothing
    // more.
    if (!confirmed || !callerAlive)
        co_return false;

    auto *body = new QLabel(request.secondConfirmBody.isEmpty() ? QStringLiteral("This cannot be undone.")
                                                                : request.secondConfirmBody);
    body->setWordWrap(true);
    AlertSpec second;
    second.title = QStringLiteral("Are you sure?");
    second.content = body;
    second.actions.confirmLabel = request.confirmLabel + QStringLiteral(" (Y)");
    second.actions.confirmTooltip = request.confirmLabel;
    second.actions.confirmKey = DialogConfirmKey::ConsentY;
    second.actions.destructive = true;
    // This step leaves confirmOnEnter unset, unlike the first, so a repeated Enter is not
    // requested as consent.
    second.keys.consent = true;
    co_return co_await showAlert(host, std::move(second));
}
