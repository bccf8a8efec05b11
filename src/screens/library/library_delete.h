#pragma once

#include "common/async/task.h"

#include <QString>
#include <functional>

class MessageBarHost;
class ModalLayerHost;
class PendingUndo;

// Asks before a library item goes: the title ("Delete song?", "Delete setlist?"), "Delete " and the
// name in double quotes with "? You can undo this right after.", "Delete" and "Cancel". True only
// when confirmed; a dismissed dialog is a no.
Task<bool> confirmLibraryDelete(ModalLayerHost &dialogs, const QString &name, const QString &title);

// After a delete: replaces the message bar with "Deleted " and the name in double quotes and the
// action "Undo (Ctrl+Z)", and arms the app's pending undo with `undo`. The bar never times out; the
// undo stays armed until the bar goes, by its action, Ctrl+Z, a dismissal, a newer bar or a page
// that removes it, so only the latest delete can be taken back.
void showDeletedWithUndo(MessageBarHost &messages, PendingUndo &pendingUndo, const QString &name, std::function<void()> undo);
