#pragma once

#include "common/async/task.h"

#include <QString>
#include <vector>

class ModalLayerHost;
class QWidget;

struct ConfirmDialogRequest {
    QString title;
    QString confirmLabel;
    QString message;          // shown when there is no content
    QWidget *content = nullptr;
    bool destructive = false;
};

// A modal alert: Enter and Ctrl+Enter confirm (true); Esc, Cancel and the barrier give false.
Task<bool> showKeyboardConfirmDialog(ModalLayerHost &host, ConfirmDialogRequest request);

struct DestructiveConfirmRequest {
    std::vector<QWidget *> items; // what will be destroyed, as a bullet list
    QString title;
    QString confirmLabel;
    QString secondConfirmBody; // default "This cannot be undone."
};

// The confirmation above, then "Are you sure?", which only Y confirms. True only when both
// steps were confirmed and the caller still exists.
Task<bool> showDestructiveConfirmDialog(ModalLayerHost &host, QWidget *caller, DestructiveConfirmRequest request);
