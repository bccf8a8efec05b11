/*
 * Asks for confirmation before a delete and announces it afterwards with an undo. The message bar
 * and the pending undo are tied by a shared token, so a closing bar disarms just the undo it
 * announced.
 */
#include "screens/library/library_delete.h"

#include "shell/dialogs/confirm_dialogs.h"
#include "shell/keyboard/message_bar_host.h"
#include "shell/keyboard/pending_undo.h"

#include <memory>

Task<bool> confirmLibraryDelete(ModalLayerHost &dialogs, const QString &name, const QString &title)
{
    ConfirmDialogRequest request;
    request.title = title;
    request.confirmLabel = QStringLiteral("Delete");
    request.message = QStringLiteral("Delete \"%1\"? You can undo this right after.").arg(name);
    co_return co_await showKeyboardConfirmDialog(dialogs, std::move(request));
}

void showDeletedWithUndo(MessageBarHost &messages, PendingUndo &pendingUndo, const QString &name, std::function<void()> undo)
{
    // Showing the new bar closes the old one, whose close disarms only its own undo.
    auto token = std::make_shared<PendingUndo::Token>(0);
    // The close callback is created before arming yields a token, so it shares a holder that
    // starts at 0 and reads the value when the bar closes.
    messages.showWithAction(QStringLiteral("Deleted \"%1\"").arg(name),
                            MessageBarAction{QStringLiteral("Undo (Ctrl+Z)"), [&pendingUndo] { pendingUndo.fire(); }},
                            [&pendingUndo, token] { pendingUndo.disarm(*token); });
    *token = pendingUndo.arm(std::move(undo), &messages);
}
