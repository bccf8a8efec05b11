#pragma once

#include "common/async/task.h"
#include "shell/keyboard/dialog_actions.h"
#include "shell/keyboard/keyboard_dialog_bindings.h"

#include <QFrame>

class ModalLayerHost;

// The panel of an alert: title, content, actions.
class AlertDialogPanel final : public QFrame {
    Q_OBJECT
public:
    AlertDialogPanel(const QString &title, QWidget *content, QWidget *parent = nullptr);
    void setActions(QWidget *actions);
};

struct AlertSpec {
    QString title;
    QWidget *content = nullptr;
    DialogActionsOptions actions;          // its callbacks are set by the alert
    KeyboardDialogBindings::Options keys; // its callbacks are set by the alert
};

// Shows the alert as a barrier-dismissible modal layer; true when confirmed.
Task<bool> showAlert(ModalLayerHost &host, AlertSpec alert);
